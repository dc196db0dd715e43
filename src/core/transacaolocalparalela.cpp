/*
 * Runs one local transaction on a worker thread that the caller feeds with steps. executar queues
 * each step under the mutex. rodar takes the steps in order and runs them through TTransacaoLocal
 * on a connection of the thread's own, which it publishes in t_daLinha. concluir has the thread
 * commit once the queue drains, then waits in the caller's event loop and rethrows any failure.
 * The destructor abandons what is still queued and joins the thread.
 */
#include "core/transacaolocalparalela.h"

#include "core/createlocaldatabase.h"
#include "core/sqlite3connection.h"
#include "core/transacaolocal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

// Shared by the caller and the worker. Each field marked for the queue or the end is read and
// written under the mutex.
struct TTransacaoLocalParalela::Estado {
    QString nomeDaConexao;
    QString arquivo;
    // Lives on the caller's thread: what is posted to it wakes that thread's event loop.
    QObject acordar;

    std::mutex mutex;
    std::condition_variable chegou;
    std::deque<std::function<void()>> passos;
    bool concluir = false;  // commit once the queue is empty
    bool abandonar = false; // roll back without running what is queued
    bool terminou = false;  // the transaction ended, committed or not
    std::exception_ptr falha;
    // Steps queued so far; with feitos, it lets the caller show progress.
    int dados = 0;
    // Atomic because feitos() reads it without the mutex.
    std::atomic<int> feitos = 0;
    std::thread linha;

    // Posting an event wakes the caller's event loop, which concluir waits in.
    void avisar() { QCoreApplication::postEvent(&acordar, new QEvent(QEvent::User)); }

    bool terminada() {
        const std::lock_guard trava(mutex);
        return terminou;
    }
};

TTransacaoLocalParalela::TTransacaoLocalParalela() : m_estado(std::make_unique<Estado>()) {
    // Each object gets a distinct connection name, such as "TTransacaoLocalParalela1" and then
    // "TTransacaoLocalParalela2", because Qt connection names must be unique.
    static std::atomic<int> numero = 0;
    m_estado->nomeDaConexao = "TTransacaoLocalParalela" + QString::number(++numero);
    m_estado->arquivo = CaminhoDoBancoLocal();
    m_estado->linha = std::thread(&TTransacaoLocalParalela::rodar, m_estado.get());
}

TTransacaoLocalParalela::~TTransacaoLocalParalela() {
    {
        const std::lock_guard trava(m_estado->mutex);
        // Setting abandonar makes the worker stop at its next wait, and the queued steps are
        // dropped without running. The uncommitted transaction is then rolled back by
        // TTransacaoLocal's destructor.
        m_estado->abandonar = true;
        m_estado->passos.clear();
    }
    m_estado->chegou.notify_one();
    m_estado->linha.join();
}

void TTransacaoLocalParalela::rodar(Estado* estado) {
    std::exception_ptr falha;
    {
        // A connection belongs to the thread that made it: this one is made, used and
        // removed here.
        TSQLite3Connection conexao(estado->nomeDaConexao);
        conexao.setDatabaseName(estado->arquivo);
        TSQLTransaction transacao(conexao);
        TSQLQuery consulta(conexao, transacao);
        const TTransacaoLocal::TConexao propria{conexao, transacao, consulta};
        // Set before TTransacaoLocal is built, so its constructor, statements and destructor all
        // use this thread's connection and not DM's.
        TTransacaoLocal::t_daLinha = &propria;
        try {
            // Scoped inside the try, so its rollback or close runs before t_daLinha is cleared.
            TTransacaoLocal local;
            for (;;) {
                std::function<void()> passo;
                {
                    std::unique_lock trava(estado->mutex);
                    // abandonar is checked first, so it wins over a pending commit.
                    estado->chegou.wait(trava, [estado] {
                        return estado->abandonar || estado->concluir || !estado->passos.empty();
                    });
                    if (estado->abandonar)
                        break;
                    // The commit happens only once the queue is empty, so each step queued before
                    // concluir() runs first.
                    if (estado->passos.empty()) {
                        local.concluir();
                        break;
                    }
                    passo = std::move(estado->passos.front());
                    estado->passos.pop_front();
                }
                // Runs outside the mutex, so the caller can queue more steps meanwhile.
                passo();
                ++estado->feitos;
                estado->avisar();
            }
        } catch (...) {
            // The first failure ends the loop and leaves the remaining steps unrun; the
            // transaction is rolled back and the exception is kept for verificar.
            falha = std::current_exception();
        }
        TTransacaoLocal::t_daLinha = nullptr;
    }
    {
        const std::lock_guard trava(estado->mutex);
        estado->falha = falha;
        // terminou is set only after the connection is closed and removed.
        estado->terminou = true;
    }
    estado->avisar();
}

void TTransacaoLocalParalela::executar(std::function<void()> passo) {
    {
        const std::lock_guard trava(m_estado->mutex);
        m_estado->passos.push_back(std::move(passo));
        ++m_estado->dados;
    }
    m_estado->chegou.notify_one();
}

int TTransacaoLocalParalela::dados() const {
    const std::lock_guard trava(m_estado->mutex);
    return m_estado->dados;
}

int TTransacaoLocalParalela::feitos() const {
    return m_estado->feitos;
}

void TTransacaoLocalParalela::verificar() const {
    std::exception_ptr falha;
    {
        const std::lock_guard trava(m_estado->mutex);
        falha = m_estado->falha;
    }
    if (falha)
        std::rethrow_exception(falha);
}

void TTransacaoLocalParalela::concluir() {
    {
        const std::lock_guard trava(m_estado->mutex);
        m_estado->concluir = true;
    }
    m_estado->chegou.notify_one();
    // The thread posts an event when it is done, which wakes this wait.
    while (!m_estado->terminada())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
    // Rethrows the worker's failure, if there was one, on the caller's thread.
    verificar();
}
