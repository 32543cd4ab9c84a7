; Runs the bundled examples: a transient analysis of each circuit (/T) and the DC sweep of a
; transistor's output characteristics (/D).
rc_filter.cir /T
rectifier.cir /T
transistor_curves.cir /D
