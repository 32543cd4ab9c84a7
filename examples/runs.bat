; Runs the bundled examples: a transient analysis of each circuit (/T).
rc_filter.cir /T
rectifier.cir /T
