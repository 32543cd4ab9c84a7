// libFuzzer harness over the Touchstone data files of the N-port devices: each input is a port
// count selector byte (1 to 8 ports) and then the file's text, read for that port count; the table
// read is then interpolated at and between its frequencies, its first and last entries.
#include "fuzz_setup.h"

#include "models/nport_devices.h"
#include "models/touchstone_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kMaxFuzzPorts = 8;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PrepareFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int ports = data[0] % kMaxFuzzPorts + 1;
    const std::string name = "input.s" + std::to_string(ports) + "p";
    CNPortDevice device;
    device.filePath = WriteFuzzFile(name.c_str(), data + 1, size - 1);
    device.ports = ports;
    std::vector<NPortPoint> points;
    std::string options;
    if (ReadTouchstoneFile(nullptr, device, points, &options) != 0 || points.empty())
        return 0;
    device.points = std::move(points);
    const int last = ports * ports - 1;
    double before = device.points.front().frequency / 2;
    for (const NPortPoint& point : device.points) {
        for (const double f : {(before + point.frequency) / 2, point.frequency}) {
            const int j = device.PointIndexFor(f);
            device.InterpolateParameter(j, 0, f);
            device.InterpolateParameter(j, last, f);
        }
        before = point.frequency;
    }
    return 0;
}
