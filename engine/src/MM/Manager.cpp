#include "MM/Manager.h"

namespace MM {

Manager manager;

bool Manager::AddSample(const std::string&, const std::string&, int, int, float, const std::string&, int, float, bool)
{
    return false;
}

void Manager::UploadGroup(const std::string&) {}

void Manager::ReleaseGroup(const std::string&) {}

}  // namespace MM
