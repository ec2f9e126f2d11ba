// orchard and orchard-lower: the program on the desktop host.
#include "flow/orchard.hpp"
#include "hosts/desktop/desktop_host.hpp"

int main(int argc, char** argv) {
    return desktop::run(argc, argv, ORCHARD);
}
