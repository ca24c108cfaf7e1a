#include "app/App.h"
#include "framework/Application.h"

int main(int argc, char** argv) { return fw::runApplication(argc, argv, createApplication); }
