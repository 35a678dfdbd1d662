// Entry point of quelp.
#include "app/program.h"

int main(int argc, char** argv) {
  return quelp::run_program(argc, argv);
}
