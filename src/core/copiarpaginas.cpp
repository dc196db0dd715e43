#include "core/copiarpaginas.h"

#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/transacaolocalparalela.h"
#include "platform/intervalodaresposta.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <algorithm>
#include <deque>
#include <future>
#include <memory>

namespace {

PendingRequest pedirPagina(const QString& pathAndQuery, int pagina) {
    const qint64 inicio = qint64(pagina) * LinhasPorPagina;
    return PedirPaginaDeLeitura(pathAndQuery, inicio, inicio + LinhasPorPagina - 1, "id");
}

// The rows of pathAndQuery (ordered by id) after the row `ultimo`.
QString depoisDe(const QString& pathAndQuery, qint64 ultimo) {
    return pathAndQuery + (pathAndQuery.contains('?') ? '&' : '?') + "id=gt." +
           QString::number(ultimo);
}

// The id of a page's last row.
qint64 ultimoId(const QByteArray& corpo) {
    const QJsonArray linhas = QJsonDocument::fromJson(corpo).array();
    return linhas.isEmpty() ? -1 : linhas.last().toObject().value("id").toInteger();
}

// A page's reply, whole. A back end whose cap is below LinhasPorPagina answers fewer rows than
// the page asked for, and the rows it left out are not the end of the list: the rest of the page
// is read through the read routine, after the reply's last row by its id (past the end of the
// list it is empty). A reply that names no range, or none of its rows, is taken as it is.
RestResponse receberPagina(const QString& pathAndQuery, PendingRequest& pedido) {
    RestResponse r = pedido.wait();
    const qint64 linhas = LinhasDoIntervalo(IntervaloDaUltimaResposta());
    if (r.status != 200 || linhas <= 0 || linhas >= LinhasPorPagina)
        return r;
    const RestResponse resto = Ler(depoisDe(pathAndQuery, ultimoId(r.body)), QStringLiteral("id"),
                                   {0, LinhasPorPagina - linhas});
    if (resto.status != 200)
        return resto;
    QJsonArray todas = QJsonDocument::fromJson(r.body).array();
    for (const QJsonValue& linha : QJsonDocument::fromJson(resto.body).array())
        todas.append(linha);
    r.body = QJsonDocument(todas).toJson(QJsonDocument::Compact);
    return r;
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

bool CopiarPaginas(const QString& pathAndQuery, int paginas, const QString& texto,
                   TTransacaoLocalParalela& escrita, const TLeituraDaPagina& ler,
                   const TProgressoDaCopia& progresso) {
    if (progresso)
        progresso(0, paginas);
    // The steps the caller handed over before the pages run first.
    const int antes = escrita.dados();
    // Dropped last: it waits for the readings still running or queued. A page is read in a
    // fraction of the time the next one takes to come, so two readers keep ahead; more would
    // only take the processor from the receiving.
    QThreadPool leitura;
    leitura.setMaxThreadCount(2);
    // Leaving early drops the pages still in flight, which cancels them.
    std::deque<PendingRequest> emVoo;
    int pedidas = 0;
    int escritas = 0;
    while (escritas < paginas) {
        escrita.verificar();
        // Up to PaginasEmVoo pages travel at once, and up to PaginasAEscrever more may have come
        // and wait to be written. After a failure nothing more is asked.
        while (pedidas < paginas && std::ssize(emVoo) < PaginasEmVoo &&
               pedidas < escritas + PaginasEmVoo + PaginasAEscrever)
            emVoo.push_back(pedirPagina(pathAndQuery, pedidas++));
        if (!emVoo.empty() && emVoo.front().isFinished()) {
            const RestResponse pagina = receberPagina(pathAndQuery, emVoo.front());
            emVoo.pop_front();
            if (!aceita(pagina, texto))
                return false;
            // The step waits for its page's reading; the readings of the next pages go on
            // meanwhile.
            escrita.executar([passo = lerNoFundo(leitura, ler, pagina.body)] { passo.get()(); });
            continue;
        }
        const int feitas = std::max(0, escrita.feitos() - antes);
        if (feitas > escritas) {
            for (; escritas < feitas; ++escritas)
                if (progresso)
                    progresso(escritas + 1, paginas);
            continue;
        }
        // Nothing to do until a reply comes or a page is written: each posts an event here.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

bool CopiarPaginasAteOFim(const QString& pathAndQuery, const QString& texto,
                          const std::function<qsizetype(const QByteArray&)>& gravar) {
    // Each page after the first is the rows after the last one written, by its id: a row deleted
    // or added meanwhile moves no other from one page to the next.
    PendingRequest pedido = PedirPaginaDeLeitura(pathAndQuery, 0, LinhasPorPagina - 1, "id");
    for (;;) {
        const RestResponse pagina = receberPagina(pathAndQuery, pedido);
        qsizetype linhas = 0;
        if (!GravarSeAceita(pagina, texto,
                            [&](const QByteArray& resposta) { linhas = gravar(resposta); }))
            return false;
        if (linhas < LinhasPorPagina)
            return true;
        pedido = PedirPaginaDeLeitura(depoisDe(pathAndQuery, ultimoId(pagina.body)), 0,
                                      LinhasPorPagina - 1, "id");
    }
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
