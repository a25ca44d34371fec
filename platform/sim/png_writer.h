// png_writer.h - the screen as shown through the DAC, saved as a PNG file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/dac.h"
#include "platform/pc/screen.h"

// 640x480 RGB, 3 bytes per pixel: colour index k shown with DAC entry k.
void screenToRgb(const Screen& screen, const Dac& dac, uint8_t* rgb);
// The PNG file whole, or nothing at path and false with one line naming it
// and libpng's reason.
bool writeScreenPng(const char* path, const Screen& screen, const Dac& dac, std::string& error);
