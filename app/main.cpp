/*
 * Hands the arguments, without the program name, to run_program and returns its status.
 */
#include "app/program.h"

int main(int argc, char** argv) { return vk::run_program(std::vector<std::string>(argv + 1, argv + argc)); }
