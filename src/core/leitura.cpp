#include "core/leitura.h"

#include "core/getresterror.h"
#include "core/rest.h"
#include "platform/intervalodaresposta.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <span>
#include <vector>

namespace {

// The query's top-level parameters, in order; "select", "order", "limit", ... and the filters.
struct Consulta {
    QString caminho;
    QStringList parametros;

    explicit Consulta(const QString& pathAndQuery) {
        const qsizetype interrogacao = pathAndQuery.indexOf('?');
        caminho = pathAndQuery.left(interrogacao);
        if (interrogacao >= 0)
            parametros = pathAndQuery.mid(interrogacao + 1).split('&', Qt::SkipEmptyParts);
    }

    // The value of `nome` taken out of the query; none when absent.
    std::optional<QString> tirar(const QString& nome) {
        for (qsizetype i = 0; i < parametros.size(); ++i) {
            if (parametros[i].startsWith(nome + '=')) {
                const QString valor = parametros.takeAt(i).mid(nome.size() + 1);
                return valor;
            }
        }
        return std::nullopt;
    }

    // The caller's order (where it stands), then `chave` unless it is already one of its terms.
    void ordenarPor(const QString& chave) {
        for (QString& parametro : parametros) {
            if (!parametro.startsWith("order="))
                continue;
            for (const QString& termo : parametro.mid(6).split(',')) {
                if (termo.section('.', 0, 0) == chave)
                    return;
            }
            parametro += ',' + chave;
            return;
        }
        parametros.append("order=" + chave);
    }

    QString texto() const {
        return parametros.isEmpty() ? caminho : caminho + '?' + parametros.join('&');
    }
};

QByteArray intervalo(qint64 primeira, qint64 ultima) {
    return QByteArray::number(primeira) + '-' + (ultima >= 0 ? QByteArray::number(ultima) : "");
}

// A row's key as text, empty when the row has none (the query did not select it).
QString chaveDaLinha(const QJsonValue& linha, const QString& chave) {
    const QJsonValue valor = linha.toObject().value(chave);
    if (valor.isDouble())
        return QString::number(valor.toInteger());
    return valor.isString() ? valor.toString() : QString();
}

} // namespace

qint64 LinhasDoIntervalo(const QByteArray& contentRange) {
    const QByteArray linhas = contentRange.left(contentRange.indexOf('/'));
    if (linhas == "*")
        return 0;
    const qsizetype traco = linhas.indexOf('-');
    bool primeiraOk = false;
    bool ultimaOk = false;
    const qint64 primeira = linhas.left(traco).toLongLong(&primeiraOk);
    const qint64 ultima = linhas.mid(traco + 1).toLongLong(&ultimaOk);
    if (traco < 0 || !primeiraOk || !ultimaOk || ultima < primeira)
        return -1;
    return ultima - primeira + 1;
}

qint64 TotalDoIntervalo(const QByteArray& contentRange) {
    const qsizetype barra = contentRange.indexOf('/');
    bool ok = false;
    const qint64 total = contentRange.mid(barra + 1).toLongLong(&ok);
    return barra >= 0 && ok ? total : -1;
}

PendingRequest PedirPaginaDeLeitura(const QString& pathAndQuery, qint64 primeira, qint64 ultima,
                                    const QByteArray& unidade) {
    return StartRestGet(pathAndQuery,
                        {{"Range-Unit", unidade}, {"Range", intervalo(primeira, ultima)}});
}

TLeituraEmCurso::TLeituraEmCurso(const QString& pathAndQuery, const QString& chave,
                                 const TJanelaDeLeitura& janela)
    : m_janela(janela) {
    Consulta consulta(pathAndQuery);
    // A function's rows come in its own order; its parameters are its arguments.
    if (!consulta.caminho.startsWith("rpc/")) {
        m_chave = chave;
        const std::optional<QString> limite = consulta.tirar("limit");
        const std::optional<QString> inicio = consulta.tirar("offset");
        if (limite)
            m_janela.linhas = limite->toLongLong();
        if (inicio)
            m_janela.primeira = inicio->toLongLong();
        if (!m_chave.isEmpty())
            consulta.ordenarPor(m_chave);
    }
    m_consulta = consulta.texto();
    const qint64 ultima = m_janela.linhas ? m_janela.primeira + *m_janela.linhas - 1 : -1;
    if (m_janela.linhas)
        m_fim = m_janela.primeira + *m_janela.linhas;
    if (m_fim && *m_fim <= m_janela.primeira) {
        m_resultado = RestResponse{200, "[]"};
        return;
    }
    pedir(m_janela.primeira, ultima, true);
}

TLeituraEmCurso::TLeituraEmCurso(TLeituraEmCurso&&) noexcept = default;
TLeituraEmCurso& TLeituraEmCurso::operator=(TLeituraEmCurso&&) noexcept = default;
TLeituraEmCurso::~TLeituraEmCurso() = default;

void TLeituraEmCurso::pedir(qint64 primeira, qint64 ultima, bool contar) {
    HttpHeaders cabecalhos;
    if (contar)
        cabecalhos.emplaceBack("Prefer", "count=exact");
    if (primeira > 0 || ultima >= 0) {
        cabecalhos.emplaceBack("Range-Unit", "items");
        cabecalhos.emplaceBack("Range", intervalo(primeira, ultima));
    }
    m_emVoo.push_back({.primeira = primeira,
                       .ultima = ultima,
                       .contada = contar,
                       .pedido = StartRestGet(m_consulta, cabecalhos)});
}

void TLeituraEmCurso::planejar(const Pagina& primeira, const QByteArray& contentRange) {
    m_planejada = true;
    const qint64 linhas = LinhasDoIntervalo(contentRange);
    const qint64 total = TotalDoIntervalo(contentRange);
    if (total >= 0)
        m_fim = std::min(m_fim.value_or(total), total);
    const qint64 alcancada = primeira.primeira + std::max<qint64>(linhas, 0);
    // A reply that names no range is the whole list; so is one that reached the end.
    if (linhas <= 0 || (m_fim && alcancada >= *m_fim) ||
        (!m_fim && primeira.ultima < 0 && total < 0 && contentRange.isEmpty())) {
        m_inteira = true;
        m_fim = alcancada;
        m_proxima = alcancada;
        return;
    }
    m_totalDesconhecido = !m_fim;
    m_porPagina = linhas;
    m_proxima = alcancada;
}

void TLeituraEmCurso::tomar(Pagina& pagina) {
    pagina.recebida = true;
    try {
        pagina.resposta = pagina.pedido.wait();
    } catch (...) {
        pagina.falha = std::current_exception();
        return;
    }
    pagina.intervalo = IntervaloDaUltimaResposta();
    const bool aceita = pagina.resposta.status == 200 || pagina.resposta.status == 206;
    if (!aceita || (pagina.contada && m_inteira))
        return;
    const QJsonDocument documento = QJsonDocument::fromJson(pagina.resposta.body);
    pagina.lista = documento.isArray();
    pagina.linhas = documento.array();
}

void TLeituraEmCurso::receber(Pagina& pagina) {
    const RestResponse& r = pagina.resposta;
    if (r.status != 200 && r.status != 206) {
        m_resultado = r;
        m_emVoo.clear();
        return;
    }
    if (pagina.contada && m_inteira) {
        m_unica = r.body;
        return;
    }
    const qint64 linhas = LinhasDoIntervalo(pagina.intervalo);
    if (!pagina.contada && m_totalDesconhecido &&
        (linhas < m_porPagina || (m_janela.linhas && pagina.ultima + 1 >= *m_fim))) {
        // The end, found by a short page.
        m_fim = pagina.primeira + std::max<qint64>(linhas, 0);
        m_totalDesconhecido = false;
    }
    juntar(pagina);
}

void TLeituraEmCurso::juntar(const Pagina& pagina) {
    // The rows met before (a row pushed from one page onto the next) are left out.
    std::vector<bool> vista(std::size_t(pagina.linhas.size()), false);
    bool repetida = false;
    if (!m_chave.isEmpty()) {
        for (qsizetype i = 0; i < pagina.linhas.size(); ++i) {
            const QString chave = chaveDaLinha(pagina.linhas[i], m_chave);
            if (chave.isEmpty())
                continue;
            const qsizetype antes = m_vistas.size();
            m_vistas.insert(chave);
            vista[std::size_t(i)] = m_vistas.size() == antes;
            repetida = repetida || vista[std::size_t(i)];
        }
    }
    if (!pagina.lista)
        return;
    // The others go on as the body came, unless one had to be left out.
    QJsonArray novas;
    for (qsizetype i = 0; repetida && i < pagina.linhas.size(); ++i) {
        if (!vista[std::size_t(i)])
            novas.append(pagina.linhas[i]);
    }
    const QByteArray reescrita =
        repetida ? QJsonDocument(novas).toJson(QJsonDocument::Compact) : QByteArray();
    const QByteArrayView corpo =
        QByteArrayView(repetida ? reescrita : pagina.resposta.body).trimmed();
    const QByteArrayView dentro = corpo.sliced(1, corpo.size() - 2).trimmed();
    if (dentro.isEmpty())
        return;
    if (m_corpo.isEmpty()) {
        // Room for every page, the size of this one each.
        const qint64 paginas = m_fim && m_porPagina > 0
                                   ? (*m_fim - pagina.primeira + m_porPagina - 1) / m_porPagina
                                   : 1;
        m_corpo.reserve(qsizetype(paginas * (dentro.size() + 1) + 2));
        m_corpo += '[';
    } else {
        m_corpo += ',';
    }
    m_corpo += dentro;
}

void TLeituraEmCurso::pedirAsProximas() {
    if (!m_planejada || m_resultado)
        return;
    // With no total, one page at a time until a short one.
    const int emVooAoMaximo = m_totalDesconhecido ? 1 : LeiturasEmVoo;
    while (std::ssize(m_emVoo) < emVooAoMaximo &&
           (m_totalDesconhecido ? !m_fim || m_proxima < *m_fim : m_proxima < m_fim.value_or(0))) {
        qint64 ultima = m_proxima + m_porPagina - 1;
        if (m_fim)
            ultima = std::min(ultima, *m_fim - 1);
        pedir(m_proxima, ultima, false);
        m_proxima = ultima + 1;
    }
}

bool TLeituraEmCurso::avancar() {
    // The first reply's head gives the pages: the others go out while its body still comes.
    if (!m_planejada && !m_resultado && !m_emVoo.empty()) {
        const std::optional<ReplyHead> cabeca = m_emVoo.front().pedido.head();
        if (cabeca && (cabeca->status == 200 || cabeca->status == 206))
            planejar(m_emVoo.front(), cabeca->contentRange);
    }
    // Each reply is taken as it comes, and kept once those before it have been.
    for (Pagina& pagina : m_emVoo) {
        if (!pagina.recebida && pagina.pedido.isFinished())
            tomar(pagina);
    }
    while (!m_resultado && !m_emVoo.empty() && m_emVoo.front().recebida) {
        Pagina pagina = std::move(m_emVoo.front());
        m_emVoo.pop_front();
        if (pagina.falha)
            std::rethrow_exception(pagina.falha);
        receber(pagina);
    }
    pedirAsProximas();
    if (!m_resultado && m_planejada && m_emVoo.empty()) {
        if (m_inteira) {
            m_resultado = RestResponse{200, m_unica};
        } else {
            if (m_corpo.isEmpty())
                m_corpo += '[';
            m_corpo += ']';
            m_resultado = RestResponse{200, std::move(m_corpo)};
        }
    }
    return m_resultado.has_value();
}

RestResponse TLeituraEmCurso::resposta() {
    LerJuntas({this});
    return *m_resultado;
}

RestResponse Ler(const QString& pathAndQuery, const QString& chave,
                 const TJanelaDeLeitura& janela) {
    return TLeituraEmCurso(pathAndQuery, chave, janela).resposta();
}

namespace {

void esperarTodas(std::span<TLeituraEmCurso* const> leituras) {
    for (;;) {
        bool todas = true;
        for (TLeituraEmCurso* leitura : leituras)
            todas = leitura->avancar() && todas;
        if (todas)
            return;
        // Nothing to do until a reply comes: each posts an event here.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
    }
}

} // namespace

void LerJuntas(std::initializer_list<TLeituraEmCurso*> leituras) {
    esperarTodas(std::span(leituras.begin(), leituras.size()));
}

bool LerJuntas(const QList<TLeituraJunta>& leituras) {
    std::vector<TLeituraEmCurso> emCurso;
    emCurso.reserve(leituras.size());
    for (const TLeituraJunta& leitura : leituras)
        emCurso.emplace_back(leitura.consulta, leitura.chave, leitura.janela);
    std::vector<TLeituraEmCurso*> todas;
    for (TLeituraEmCurso& leitura : emCurso)
        todas.push_back(&leitura);
    esperarTodas(todas);
    std::vector<RestResponse> respostas;
    respostas.reserve(emCurso.size());
    for (TLeituraEmCurso& leitura : emCurso)
        respostas.push_back(leitura.resposta());
    for (const RestResponse& r : respostas) {
        if (SessaoPerdida(r.status, r.body)) {
            GetRestError("get", r.status, QString::fromUtf8(r.body));
            return false;
        }
    }
    for (qsizetype i = 0; i < leituras.size(); ++i) {
        if (!leituras[i].tratar(respostas[std::size_t(i)]))
            return false;
    }
    return true;
}
