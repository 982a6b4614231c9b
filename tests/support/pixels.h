#pragma once
// The pixels of a drawing made in a memory device context, row by row.
#include <functional>
#include <vector>
#include "win/wingdi.h"

std::vector<COLORREF> drawnPixels(int width, int height, const std::function<void(HDC)>& draw);
