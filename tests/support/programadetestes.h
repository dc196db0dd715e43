#pragma once

#include <QApplication>
#include <QTest>

// The test programs: one a kind (unit, wire, backend, gui), each holding every test class of its
// kind and running the one its first argument names ("tst_frmextrato", the file's name), so that
// CTest still runs each class in a process of its own under its own name. A test file ends with
// one of the macros below where a single-class program had Qt's QTEST_*MAIN: the same
// application object, made the same way, before the class is made.

namespace programadetestes {

// Runs a test class's cases with the program's remaining arguments (test functions, -o ...).
using TRodar = int (*)(int argc, char** argv);

// Keeps `rodar` under the name of the file `arquivo` (its path, as __FILE__ gives it) without its
// folder and extension; `true`, so that a file's registration is a constant's initialisation.
bool Registrar(const char* arquivo, TRodar rodar);

// The program's main: the first argument names the class; without one, or with an unknown name,
// it lists the names it holds and fails.
int Principal(int argc, char** argv);

// A test class run with `Aplicacao` made first; with `dpi96`, the attribute Qt's own test mains
// set.
template <typename Classe, typename Aplicacao, bool dpi96> int RodarCom(int argc, char** argv) {
    Aplicacao app(argc, argv);
    if constexpr (dpi96) {
        app.setAttribute(Qt::AA_Use96Dpi, true);
    }
    Classe teste;
    return QTest::qExec(&teste, argc, argv);
}

// As RodarCom for a window test, on the clinic's smallest laptop screen (1366 x 768), which the
// screen takes before the application starts.
template <typename Classe> int RodarNaTela(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" VESMA_SOURCE_DIR "/tests/gui/tela1366x768.json");
    return RodarCom<Classe, QApplication, true>(argc, argv);
}

template <typename Classe> int RodarSemAplicacao(int argc, char** argv) {
    Classe teste;
    return QTest::qExec(&teste, argc, argv);
}

} // namespace programadetestes

// Keeps the file's runner; inside the file's namespace, so that one name serves every file of a
// unit.
#define VESMA_TEST_FUNCTION(rodar)                                                                 \
    [[maybe_unused]] static const bool testeRegistrado =                                           \
        programadetestes::Registrar(__FILE__, rodar);

// As QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN.
#define VESMA_TEST_MAIN(Classe)                                                                    \
    VESMA_TEST_FUNCTION((programadetestes::RodarCom<Classe, QApplication, true>))
// The same on the laptop's screen of 1366 x 768.
#define VESMA_TEST_MAIN_NA_TELA(Classe) VESMA_TEST_FUNCTION(programadetestes::RodarNaTela<Classe>)
#define VESMA_TEST_GUILESS_MAIN(Classe)                                                            \
    VESMA_TEST_FUNCTION((programadetestes::RodarCom<Classe, QCoreApplication, true>))
#define VESMA_TEST_APPLESS_MAIN(Classe)                                                            \
    VESMA_TEST_FUNCTION(programadetestes::RodarSemAplicacao<Classe>)
// A class whose program makes the application `Aplicacao` (the program's own, say) with nothing
// set.
#define VESMA_TEST_MAIN_WITH(Classe, Aplicacao)                                                    \
    VESMA_TEST_FUNCTION((programadetestes::RodarCom<Classe, Aplicacao, false>))
