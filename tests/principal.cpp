#include "support/programadetestes.h"

int main(int argc, char** argv) {
    return programadetestes::Principal(argc, argv);
}
