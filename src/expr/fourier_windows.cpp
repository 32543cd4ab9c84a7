#include "expr/fourier_windows.h"

#include "support/status_codes.h"

namespace {

int WindowsNotAvailable(int, int, const double*, double*, double)
{
    return kStatusNotAvailableYet;
}

FFTWindowRoutine g_windowRoutine = WindowsNotAvailable;

} // namespace

int FFTWindowWeights(int window, int count, const double* t, double* y, double length)
{
    return g_windowRoutine(window, count, t, y, length);
}

void SetFFTWindowRoutine(FFTWindowRoutine routine)
{
    g_windowRoutine = routine ? routine : WindowsNotAvailable;
}
