#include "results/distortion_spectrum.h"

#include "expr/fourier_transform.h"

#include <algorithm>
#include <cmath>

bool PeriodSpectrum(const std::vector<double>& times, const std::vector<double>& values, double period, double end,
                    int count, CPeriodSpectrum& out)
{
    out = CPeriodSpectrum{};
    if (!(period > 0.0) || times.size() != values.size() || times.empty())
        return false;
    const double start = end - period;
    // A tolerance of a millionth of the period for points that round to the period's ends.
    const double slack = period * 1e-6;
    if (times.front() > start + slack || times.back() < end - slack)
        return false;
    std::vector<double> t;
    std::vector<double> v;
    for (size_t i = 0; i < times.size(); ++i) {
        if (times[i] < start + slack)
            continue;
        if (t.empty() && i > 0) {
            // The value at the period's start, between the points either side of it.
            const double t0 = times[i - 1], t1 = times[i];
            const double w = t1 > t0 ? (start - t0) / (t1 - t0) : 0.0;
            t.push_back(start);
            v.push_back(values[i - 1] + w * (values[i] - values[i - 1]));
        }
        if (times[i] > end + slack) {
            // The value at the period's end, between the points either side of it.
            const double t0 = times[i - 1], t1 = times[i];
            const double w = t1 > t0 ? (end - t0) / (t1 - t0) : 0.0;
            if (end > t.back()) {
                t.push_back(end);
                v.push_back(values[i - 1] + w * (values[i] - values[i - 1]));
            }
            break;
        }
        if (!t.empty() && times[i] <= t.back())
            continue;
        t.push_back(times[i]);
        v.push_back(values[i]);
    }
    const int n = static_cast<int>(t.size());
    const int harmonics = std::max(count, 1);
    if (n < 3 || n <= harmonics)
        return false;
    // The Fourier Integral writes its result in the raw scale of an FFT of n points.
    std::vector<double> re = v;
    std::vector<double> im(static_cast<size_t>(n), 0.0);
    CFourierRequest request;
    request.times = t.data();
    request.period = period;
    request.harmonics = harmonics;
    request.method = kFourierMethodFourier;
    CG2DThread transform;
    if (transform.HarmonicMagnitudes(request, n, re.data(), im.data(), &out.phase) != 0)
        return false;
    out.harmonics.assign(re.begin(), re.begin() + harmonics + 1);
    return true;
}
