#include "core/copiarpaginas.h"

#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/transacaolocalparalela.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <algorithm>
#include <future>
#include <memory>

namespace {

// A copy's read: pages of LinhasPorPagina rows by the id, each handed to `entregar` as it is
// kept.
TLeituraEmCurso leituraDaCopia(const QString& pathAndQuery,
                               std::function<void(const QByteArray&)> entregar) {
    TJanelaDeLeitura paginas;
    paginas.porPagina = LinhasPorPagina;
    paginas.unidade = "id";
    TLeituraEmCurso leitura(pathAndQuery, QStringLiteral("id"), paginas);
    leitura.entregarCadaPagina(std::move(entregar));
    return leitura;
}

bool aceita(const RestResponse& r, const QString& texto) {
    // A 200 reply is rows, which GetRestError does not read: a page's are not turned into text.
    GetRestError("get", r.status, r.status == 200 ? QString() : QString::fromUtf8(r.body), texto);
    return r.status == 200;
}

// Reads a page's body on the pool; the step it gives, or what the reading threw, waits in the
// future for the writing thread.
std::shared_future<std::function<void()>>
lerNoFundo(QThreadPool& leitura, const TLeituraDaPagina& ler, const QByteArray& corpo) {
    auto tarefa = std::make_shared<std::packaged_task<std::function<void()>()>>(
        [ler, corpo] { return ler(corpo); });
    std::shared_future<std::function<void()>> passo = tarefa->get_future().share();
    leitura.start([tarefa] { (*tarefa)(); });
    return passo;
}

} // namespace

bool CopiarPaginas(const QString& pathAndQuery, const QString& texto,
                   TTransacaoLocalParalela& escrita, const TLeituraDaPagina& ler,
                   const TProgressoDaCopia& progresso) {
    // The steps the caller handed over before the pages run first.
    const int antes = escrita.dados();
    // Dropped last: it waits for the readings still running or queued. A page is read in a
    // fraction of the time the next one takes to come, so two readers keep ahead; more would
    // only take the processor from the receiving.
    QThreadPool leitura;
    leitura.setMaxThreadCount(2);
    int recebidas = 0;
    // Leaving early drops the pages still in flight, which cancels them.
    TLeituraEmCurso paginas = leituraDaCopia(pathAndQuery, [&](const QByteArray& corpo) {
        // The step waits for its page's reading; the readings of the next pages go on meanwhile.
        escrita.executar([passo = lerNoFundo(leitura, ler, corpo)] { passo.get()(); });
        ++recebidas;
    });
    bool acabou = false;
    int previstas = 0;
    int escritas = 0;
    for (;;) {
        escrita.verificar();
        // Pages are taken, and the next ones asked, while no more than PaginasAEscrever wait for
        // the writing thread; meanwhile the replies in flight wait where they came.
        if (!acabou && recebidas - escritas < PaginasAEscrever) {
            acabou = paginas.avancar();
            if (acabou && !aceita(paginas.resposta(), texto))
                return false;
        }
        if (previstas == 0 && paginas.paginasPrevistas() > 0) {
            previstas = int(paginas.paginasPrevistas());
            if (progresso)
                progresso(0, previstas);
        }
        const int feitas = std::max(0, escrita.feitos() - antes);
        if (feitas > escritas) {
            for (; escritas < feitas; ++escritas)
                if (progresso)
                    progresso(escritas + 1, std::max(previstas, recebidas));
            continue;
        }
        if (acabou && escritas == recebidas)
            return true;
        // Nothing to do until a reply comes or a page is written: each posts an event here.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
    }
}

bool CopiarPaginasAteOFim(const QString& pathAndQuery, const QString& texto,
                          const std::function<void(const QByteArray&)>& gravar) {
    return aceita(leituraDaCopia(pathAndQuery, gravar).resposta(), texto);
}

bool GravarSeAceita(const RestResponse& r, const QString& texto,
                    const std::function<void(const QByteArray&)>& gravar) {
    if (!aceita(r, texto))
        return false;
    gravar(r.body);
    return true;
}

bool CopiarResposta(const QString& pathAndQuery, const QString& texto,
                    const std::function<void(const QByteArray&)>& gravar, const QString& chave) {
    return GravarSeAceita(Ler(pathAndQuery, chave), texto, gravar);
}
