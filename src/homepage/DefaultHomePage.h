#pragma once

#include "homepage/HomePageModel.h"

namespace quorvel {

// The personal page the program ships as data/home.htm: four columns of long-lived, well-known
// sites and the classic colours. A unit test keeps the shipped file equal to what the writer
// makes of this model.
[[nodiscard]] HomePageModel DefaultHomePageModel();

}  // namespace quorvel
