// The lookup through which the expression compiler reads .MEASURE results and measure-block calls
// by name in printed rows (plots/g2d_measure_rows.cpp); the composition root installs it.
#pragma once

void InstallMeasureNameLookup();
