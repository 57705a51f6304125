#include "app/App.h"

namespace gatehop {
int RunApp(int, char**) {
    return 0;
}
}  // namespace gatehop
