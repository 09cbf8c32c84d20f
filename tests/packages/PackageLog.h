// PackageLog: what the fixture packages' units did, in order ("init AlphaUnit",
// "register AlphaUnit", "done AlphaUnit"), in a library of its own that the fixture packages
// and the tests share.
#pragma once

#include <string>
#include <vector>

std::vector<std::string>& PackageLog();
