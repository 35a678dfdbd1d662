// The option list that -h and --help show below the usage screen: every option of the
// program, classic and long, one line each.
#pragma once

namespace quelp {

void show_option_list();

}  // namespace quelp
