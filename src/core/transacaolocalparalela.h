#pragma once

#include <functional>
#include <memory>

// One TTransacaoLocal run on a thread of its own, through a connection of its own to the same
// local file, so that writing many rows does not hold up the window's thread, which goes on
// receiving the next pages meanwhile. The steps handed over run there one after another, in the
// order given, every local statement in them inside that one transaction. As with
// TTransacaoLocal, everything is kept only when concluir() commits: an object dropped before
// that (a refused page, a failure) skips the steps not yet begun, lets the running one end and
// rolls it all back. A step that throws ends the transaction the same way, and its exception
// comes out of verificar() or concluir() on the caller's thread. DM's connection must hold no
// transaction of its own meanwhile: the file takes one writer at a time.
class TTransacaoLocalParalela {
public:
    TTransacaoLocalParalela();
    ~TTransacaoLocalParalela();
    TTransacaoLocalParalela(const TTransacaoLocalParalela&) = delete;
    TTransacaoLocalParalela& operator=(const TTransacaoLocalParalela&) = delete;

    // Queues a step. When it ends (done or thrown) an event is posted to the thread that made
    // this object, so that a caller waiting for events there wakes to look.
    void executar(std::function<void()> passo);
    // The steps handed over so far, and those done (in order, so the first `feitos` of them).
    int dados() const;
    int feitos() const;
    // Throws the exception of a step that failed; nothing when none has.
    void verificar() const;
    // Waits for every step, running the caller's events meanwhile (no user input), then commits
    // on the transaction's thread. Throws the failed step's exception, or the commit's, instead.
    void concluir();

private:
    struct Estado;
    static void rodar(Estado* estado); // the transaction's thread
    std::unique_ptr<Estado> m_estado;  // the thread's too, until it is joined
};
