#pragma once

#include "b/second.h"
