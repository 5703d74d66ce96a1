#pragma once
// How numbers read on labels and in tools.
#include <string>

namespace prowl {

// The shortest plain decimal text that reads back as the same float: 95 -> "95", 12.5 -> "12.5",
// 0.1f -> "0.1". Never an exponent. Infinities and NaN print as "inf", "-inf" and "nan".
std::string format_float(float value);

}  // namespace prowl
