// Times the transfer of a 20 MB exam file through the exam controller (upload with its row,
// download into the temp folder) against a bare HTTP transfer of the same bytes to the same
// stand-in. Run by scripts/benchmark-record against a back end of its own; not a test.
#include "core/application.h"
#include "core/rest.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/mediana.h"
#include "support/pgsession.h"
#include "support/rows.h"
#include "support/soquetecru.h"
#include "support/standinfixture.h"
#include "views/exames/examescontroller.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace {

constexpr qsizetype Tamanho = 20 * 1024 * 1024;
constexpr int Rodadas = 15;

// The same request with nothing of the program around it: the storage headers, the body in
// memory, head and body in one write.
int Bare(SoqueteCru& soquete, const QByteArray& metodo, const QString& caminho,
         const QByteArray& corpo, QByteArray* resposta = nullptr) {
    const SoqueteCru::Resposta r =
        soquete.enviar(metodo, "/storage/v1/object/" + caminho.toUtf8(),
                       {{"Content-Type", "application/octet-stream"}}, corpo);
    if (resposta)
        *resposta = r.corpo;
    return r.status;
}

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTextStream out(stdout);
    const StandInFixture fixture("bench.exames", "Recepção Bench", {"Recepção"});

    PgSession db;
    const QString tag = fixture.tag;
    const QString paciente = Rows::Paciente(db).nome("Paciente Exames " + tag).insert();
    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("exame grande.pdf");
    QByteArray bytes(Tamanho, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), Tamanho / 4);
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != Tamanho) {
            out << "cannot write the test file\n";
            return 1;
        }
    }
    const QString chave = "exames/" + paciente + "/exame grande.pdf";
    const QString bare = "exames/" + paciente + "/bare.pdf";

    TExamesController controller;
    SoqueteCru soquete{QUrl(signinstate::CONFIG_URL)};
    QList<double> envio, baixa, envioBare, baixaBare;
    // The controller's upload right after the bare download took 150-290 ms instead of about
    // 100: whatever the end of a 20 MB download leaves to settle, the next transfer met it. Each
    // side starts after a pause, untimed.
    const auto assentar = [] { QThread::msleep(100); };
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        // The first upload after the previous round's deletions meets a busier disk: the two
        // take turns at going first.
        const auto programa = [&] {
            assentar();
            QElapsedTimer relogio;
            relogio.start();
            controller.UploadArquivo(0, paciente.toInt(), "exames", paciente, arquivo, nullptr);
            envio << Ms(relogio);
            const bool baixou = controller.BaixarArquivo(chave, nullptr);
            baixa << Ms(relogio);
            return baixou && Dialogs::takeShown().isEmpty();
        };
        const auto puro = [&] {
            assentar();
            QElapsedTimer relogio;
            relogio.start();
            const int enviado = Bare(soquete, "POST", bare, bytes);
            envioBare << Ms(relogio);
            QByteArray recebido;
            const int recebidoStatus = Bare(soquete, "GET", "authenticated/" + bare, {}, &recebido);
            baixaBare << Ms(relogio);
            return enviado == 200 && recebidoStatus == 200 && recebido.size() == Tamanho;
        };
        const bool programaPrimeiro = rodada % 2 == 0;
        if (!(programaPrimeiro ? programa() : puro()) ||
            !(programaPrimeiro ? puro() : programa())) {
            out << "a transfer failed\n";
            return 1;
        }

        // Room for the next round: objects and rows go, untimed.
        StorageDelete(chave);
        StorageDelete(bare);
        RestDelete("exames?paciente_id=eq." + paciente);
    }
    const auto linha = [&out](const char* nome, double programa, double puro) {
        out << "  " << nome << "  controller " << programa << "  bare " << puro << "  ratio "
            << programa / puro << "  (goal: under 1.5)\n";
    };
    out << "exam file of 20 MB, medians of " << Rodadas << " rounds (ms):\n";
    linha("upload  ", Mediana(envio), Mediana(envioBare));
    linha("download", Mediana(baixa), Mediana(baixaBare));
    return 0;
}
