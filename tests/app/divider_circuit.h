// A resistive divider with a short transient, the circuit of the batch-report and stopped-batch tests.
#pragma once

inline constexpr const char* kDividerCircuit = "A divider\n"
                                               "V1 IN 0 DC 1\n"
                                               "R1 IN OUT 1K\n"
                                               "R2 OUT 0 1K\n"
                                               ".PRINT TRAN V(OUT)\n"
                                               ".TRAN 1M 2M\n"
                                               ".END\n";
