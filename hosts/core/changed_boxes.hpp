#pragma once
// The changed-boxes finder lives in screen/, below both the hosts and capture; this name is
// kept for the hosts' sources that still include it from here.
#include "screen/changed_boxes.hpp"
