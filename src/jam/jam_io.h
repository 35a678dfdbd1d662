// The file steps the JAM base chains as "the first failing code" (support/file_steps.h).
#pragma once

#include "support/file_steps.h"

namespace quelp::jam_io {

using file_steps::close;
using file_steps::read_all;
using file_steps::seek_and_write;
using file_steps::write;

}  // namespace quelp::jam_io
