// The platform layer: the only code that calls POSIX. It maps the DOS services the
// program is written against (files, locks, directory search, clock, console) onto
// Linux and answers in DOS result codes. This header gathers the layer's units.
#pragma once

#include "support/clock.h"
#include "support/directory_calls.h"
#include "support/dos_codes.h"
#include "support/dos_paths.h"
#include "support/dos_words.h"
#include "support/errno_codes.h"
#include "support/file_calls.h"
#include "support/file_times.h"
#include "support/lock_calls.h"
#include "support/platform_faults.h"
#include "support/process.h"
#include "support/temporary_files.h"
