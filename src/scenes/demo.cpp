#include "scenes/demo.h"

#include "scenes/rolscr.h"

namespace demo {

void main() { TestRolScr(); }

}  // namespace demo
