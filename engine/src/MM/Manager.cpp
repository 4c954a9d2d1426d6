#include "MM/Manager.h"

namespace MM {

Manager manager;

}  // namespace MM
