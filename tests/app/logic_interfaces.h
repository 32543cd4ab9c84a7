// The interfaces of the mixed analog and logic test circuits: the digital supply subcircuit, a D/A
// interface (an N line, 10 Ω / 100 MΩ towards 5 V or 0 V, 10 ps ramps) and an A/D interface (an O
// line, 1.5 V threshold), and the I/O model IO_STD that puts them where a logic node meets an
// analog one.
#pragma once

namespace logicinterfaces {

constexpr const char* kInterfaces =
    ".SUBCKT DIGIFPWR AGND\nVP $G_DPWR AGND 5\nVG $G_DGND AGND 0\n.ENDS\n"
    ".SUBCKT DTOA D A DPWR DGND\nN1 A DGND DPWR DIN DGTLNET=D IO_STD\n.ENDS\n"
    ".SUBCKT ATOD A D DPWR DGND\nO1 A DGND DOUT DGTLNET=D IO_STD\n.ENDS\n"
    ".MODEL DIN DINPUT (S0NAME=0 S0TSW=10PS S0RLO=10 S0RHI=100MEG S1NAME=1 S1TSW=10PS S1RLO=100MEG S1RHI=10\n"
    "+ S2NAME=X S2TSW=10PS S2RLO=200 S2RHI=200 S3NAME=Z S3TSW=10PS S3RLO=100MEG S3RHI=100MEG)\n"
    ".MODEL DOUT DOUTPUT (S0NAME=0 S0VLO=-10 S0VHI=1.5 S1NAME=1 S1VLO=1.5 S1VHI=10)\n"
    ".MODEL IO_STD UIO (ATOD1=ATOD DTOA1=DTOA ATOD2=ATOD DTOA2=DTOA ATOD3=ATOD DTOA3=DTOA ATOD4=ATOD DTOA4=DTOA)\n";

} // namespace logicinterfaces
