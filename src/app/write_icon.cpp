// Writes the game's icon as a PNG: prowl_write_icon FILE.png SIZE
#include <cstdlib>
#include <iostream>
#include <string>

#include "screen/icon.h"
#include "screen/png.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: prowl_write_icon FILE.png SIZE\n";
    return 2;
  }
  // atoi gives 0 for text with no leading number, so the range check rejects that as well. Bad
  // arguments exit with 2, a failed write with 1.
  int size = std::atoi(argv[2]);
  if (size < 16 || size > 1024) {
    std::cerr << "prowl_write_icon: SIZE must be 16 to 1024\n";
    return 2;
  }
  if (!prowl::write_png(argv[1], size, size, prowl::draw_icon(size))) {
    std::cerr << "prowl_write_icon: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
