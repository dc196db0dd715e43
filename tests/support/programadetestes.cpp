#include "support/programadetestes.h"

#include <QFileInfo>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace programadetestes {

namespace {

struct TTesteRegistrado {
    TRodar rodar;
    std::string arquivo;
};

// Made on first use: registrations run while the program's constants are initialised, in no
// order across files.
std::map<std::string, TTesteRegistrado>& Registro() {
    static std::map<std::string, TTesteRegistrado> registro;
    return registro;
}

} // namespace

bool Registrar(const char* arquivo, TRodar rodar) {
    const std::string nome = QFileInfo(QString::fromUtf8(arquivo)).completeBaseName().toStdString();
    Registro()[nome] = {rodar, arquivo};
    return true;
}

int Principal(int argc, char** argv) {
    const auto teste = argc > 1 ? Registro().find(argv[1]) : Registro().end();
    if (teste == Registro().end()) {
        std::fprintf(stderr, "usage: %s <test> [test function] [Qt Test options]; tests:\n",
                     argc > 0 ? argv[0] : "tests");
        for (const auto& [nome, registrado] : Registro()) {
            std::fprintf(stderr, "  %s\n", nome.c_str());
        }
        return 2;
    }
#ifdef QT_TESTCASE_BUILDDIR
    QTest::setMainSourcePath(teste->second.arquivo.c_str(), QT_TESTCASE_BUILDDIR);
#else
    QTest::setMainSourcePath(teste->second.arquivo.c_str());
#endif
    // The class's own arguments follow the program's name, as they did in a program of its own.
    std::vector<char*> argumentos{argv[0]};
    argumentos.insert(argumentos.end(), argv + 2, argv + argc);
    argumentos.push_back(nullptr);
    int quantos = argc - 1;
    return teste->second.rodar(quantos, argumentos.data());
}

} // namespace programadetestes
