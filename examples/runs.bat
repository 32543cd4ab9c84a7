; Runs the bundled examples: a transient analysis of each circuit (/T), the frequency response of
; the RC filter (/A), the DC sweep of a transistor's output characteristics (/D) and the loop gain
; of a feedback loop drawn as a schematic (/STABILITY) and a transient of a logic inverter between
; analog nodes, through the interfaces of the default library (/T).
rc_filter.cir /T
rc_filter.cir /A
rectifier.cir /T
transistor_curves.cir /D
loop_gain.cir /STABILITY
mixed_signal.cir /T
