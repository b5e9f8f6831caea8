#pragma once
#include "rt/Timer.h"
