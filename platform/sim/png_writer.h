// png_writer.h - the screen as shown through the DAC, saved as a PNG file.
#pragma once

#include <cstdint>

#include "platform/pc/dac.h"
#include "platform/pc/screen.h"

// 640x480 RGB, 3 bytes per pixel: colour index k shown with DAC entry k.
void screenToRgb(const Screen& screen, const Dac& dac, uint8_t* rgb);
bool writeScreenPng(const char* path, const Screen& screen, const Dac& dac);
