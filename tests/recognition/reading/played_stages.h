#pragma once
// The interpretation, text-item and guitar-frame stages of the stave-group pipeline as the tests
// play them: each records its name, and the one named in FailingStage answers false.

#include <string>
#include <vector>

namespace played_stages {

extern std::vector<std::string> Calls;
extern std::string FailingStage;

} // namespace played_stages
