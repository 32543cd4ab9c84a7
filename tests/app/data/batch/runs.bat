; One line for each way a batch run reports what happened.
; A statement error of the netlist reader reaches the report.
array_error.cir /T
; An unknown option is a warning in the numeric output and in the report.
unknown_option.cir /T
; The circuit's own value, then the value given on the line, as "name value" and as "name=value".
divider.cir /T
divider.cir /T /DEF "RV 3K" /NOF "divider_def"
divider.cir /T /DEF "RV=3K" /NOF "divider_equals"
; The circuit has no .AC and no .PRINT AC: the AC run takes the default limits, warns that it writes
; no values and counts its own points, none of the transient's.
divider.cir /T /A
