#pragma once
// The project pictures, read from the resources folder on first use and kept for the whole run.
// A picture that cannot be read is returned as null, and the next call tries again.

#include "framework/Picture.h"

#include <memory>

std::shared_ptr<fw::Picture> CursorPicture();
std::shared_ptr<fw::Picture> GreenPicture();
std::shared_ptr<fw::Picture> YellowPicture();
std::shared_ptr<fw::Picture> RedPicture();
std::shared_ptr<fw::Picture> AboutWindowMetalPicture();

// Lets go of every picture read so far: the next call of each accessor reads its file again.
// Tests use it when they change the resources folder within one run.
void forgetProjectPictures();
