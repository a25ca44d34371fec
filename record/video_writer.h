// video_writer.h - a video file made from RGB frames and 16-bit mono sound
// with FFmpeg's libraries. The format follows the file's extension: .mp4
// (H.264 in yuv420p and AAC, the index at the front so it plays while it
// loads), .webm (VP9 and Opus) or .gif (silent, every frame's colours kept
// exactly). The file is written under a temporary name beside it and gets
// its own name only when it is complete.
//
// Frames go through a pipeline: the caller hands over a description of each
// frame (the bytes are copied), worker threads make its pixels and convert
// them to the encoder's colours, and one thread encodes and writes the
// frames in order, so that the caller's next frame, the colour conversion and
// the encoding run side by side. (A .gif is made on the caller's thread.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class VideoFormat { mp4, webm, gif };

// The format for path's extension (case ignored); false for any other.
bool videoFormatFor(const std::string& path, VideoFormat& format);

struct VideoSettings {
  int width = 1280;  // even for .mp4 and .webm
  int height = 960;
  int fps = 60;        // frames per second
  int sampleRate = 0;  // rate of the samples given; 0: no sound track (.gif never has one)
};

// Makes a frame's pixels (width x height of red, green, blue, rows top
// first) from the description given with it; runs on a worker thread.
using FrameMaker = void (*)(const uint8_t* description, uint8_t* rgb, int width, int height);

struct VideoWriter;

// Opens the temporary file and sets up the encoders; null with a one-line
// error when path has no known extension, cannot be written or the settings
// do not fit the format.
VideoWriter* videoOpen(const std::string& path, const VideoSettings& settings, std::string& error);
// .gif, before the first frame: the colours (0xRRGGBB, the first 255 are
// used) that the frames keep to. A frame within them shares the file's one
// palette, so only the part that changed is stored; from the first frame
// outside them on, each frame carries a palette of its own and is stored
// whole. Without shared colours every frame is stored whole.
void videoShareColours(VideoWriter& writer, const std::vector<uint32_t>& colours);
// The next frame: width x height pixels of red, green, blue, rows top first.
// A .gif frame may hold at most 256 colours.
bool videoFrame(VideoWriter& writer, const uint8_t* rgb, std::string& error);
// The next frame, made by make from the bytes of description. Waits while
// every place in the pipeline is taken; false once encoding or writing has
// failed.
bool videoFrameMade(VideoWriter& writer, const void* description, size_t bytes, FrameMaker make,
                    std::string& error);
// The gain in dB applied to every sample of the sound track (0 until set);
// set it before the first samples.
void videoSetSoundGain(VideoWriter& writer, double decibels);
// The next samples of the sound track (mono, at the settings' rate); they
// are resampled to 48 kHz. Samples past the last frame's end are dropped
// and a sound track shorter than the frames is filled with silence.
bool videoSound(VideoWriter& writer, const int16_t* samples, int count, std::string& error);
// Ends the streams, writes the file's index, renames it to its own name and
// frees the writer; on failure the temporary file is removed.
bool videoFinish(VideoWriter* writer, std::string& error);
// Removes the temporary file and frees the writer (an interrupted recording).
void videoDiscard(VideoWriter* writer);
