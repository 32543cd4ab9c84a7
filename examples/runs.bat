; Runs the bundled examples: a transient analysis of each circuit (/T), the frequency response of
; the RC filter (/A) and the DC sweep of a transistor's output characteristics (/D).
rc_filter.cir /T
rc_filter.cir /A
rectifier.cir /T
transistor_curves.cir /D
