// Times the two writes every save is made of, through the program's request client, against the
// same bytes sent in one write from a bare socket: a PATCH of one row and a POST of 150 bank
// statement lines; on the stand-in, and through the TLS proxy with HTTP/2 and with HTTP/1.1
// (there the bare side is one TLS write). Run by scripts/benchmark-writes against a back end and
// a proxy of its own; not a test.
#include "core/application.h"
#include "core/signinstate.h"
#include "platform/sendrequest.h"
#include "support/lotedeextrato.h"
#include "support/mediana.h"
#include "support/pgsession.h"
#include "support/rows.h"
#include "support/soquetecru.h"
#include "support/standinfixture.h"
#include "support/testbackend.h"
#include "views/financeiro/extrato.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace {

struct Escrita {
    const char* nome;
    QByteArray metodo;
    QByteArray caminho; // after /rest/v1/
    HttpHeaders extras; // besides the keys and the JSON ones
    QByteArray corpo;
    int status;
};

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    const int rodadas = RodadasPedidas(app.arguments(), 40);
    const StandInFixture fixture("bench.escritas", "Financeiro Bench", {"Admin"});
    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }
    const TestBackend& backend = TestBackend::get();
    const QString banco = "W" + fixture.tag;
    PgSession db;
    const qint64 conta =
        Rows::ContaRecebimento(db).descricao("Conta " + banco).insert().toLongLong();
    const SoqueteCru::Cabecalhos json = {{"Accept", "application/json"},
                                         {"Content-Type", "application/json"}};
    const QList<Escrita> escritas = {
        {"POST of 150 lines",
         "POST",
         CaminhoDaImportacao,
         {{"Prefer", "resolution=ignore-duplicates, return=representation"}},
         LoteDeExtrato(banco, conta),
         201},
        {"PATCH of one row",
         "PATCH",
         "extrato?banco=eq." + banco.toUtf8() + "&fitid=eq.1000001",
         {},
         R"({"saldo": 1.00})",
         204},
    };
    const QList<QPair<const char*, QString>> caminhos = {
        {"stand-in, HTTP/1.1", backend.standinUrl},
        {"proxy, TLS and HTTP/2", backend.proxy.url},
        {"proxy, TLS and HTTP/1.1", backend.proxy.h1Url},
    };
    out << "medians of " << rodadas << " rounds (ms); goal: client at most 1.2x bare + 1 ms\n";
    for (const auto& [onde, base] : caminhos) {
        SoqueteCru cru{QUrl(base)};
        for (const Escrita& e : escritas) {
            QList<double> cliente, puro;
            QElapsedTimer relogio;
            // The first of each kind opens the connections; it is not counted.
            for (int r = -1; r < rodadas; ++r) {
                const HttpRequest pedido{RequestKind::Rest,
                                         e.metodo,
                                         (base + "/rest/v1/").toUtf8() + e.caminho,
                                         signinstate::API_KEY,
                                         signinstate::TOKEN,
                                         e.extras,
                                         e.corpo};
                relogio.start();
                const int status = SendRequest(pedido).status;
                const double msCliente = Ms(relogio);
                const int statusCru =
                    cru.enviar(e.metodo, "/rest/v1/" + e.caminho, json + e.extras, e.corpo).status;
                const double msCru = Ms(relogio);
                if (status != e.status || statusCru != e.status) {
                    out << onde << ", " << e.nome << ": status " << status << " / " << statusCru
                        << "\n";
                    return 1;
                }
                if (r >= 0) {
                    cliente << msCliente;
                    puro << msCru;
                }
            }
            const double c = Mediana(cliente), p = Mediana(puro);
            out << "  " << onde << ", " << e.nome << ":  client " << c << "  bare " << p
                << "  ratio " << c / p << (c <= 1.2 * p + 1 ? "  (met)" : "  (missed)") << "\n";
        }
    }
    return 0;
}
