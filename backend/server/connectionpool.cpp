#include "connectionpool.h"

#include "database.h"

#include <poll.h>

namespace {

// A connection the database ended while it sat idle (a restart, a terminated backend) has its
// goodbye waiting unread: the error, then the end of the stream, which may still be on its way.
// An idle connection in good order has nothing to read, so anything there means it is opened
// again. Found here, before anything is sent, the loss costs no request: a write goes in one
// batch and is never sent twice.
bool endedWhileIdle(PGconn* conn) {
    pollfd socket{PQsocket(conn), POLLIN, 0};
    return ::poll(&socket, 1, 0) != 0;
}

} // namespace

ConnectionPool::Lease::Lease(Lease&& other) noexcept : pool_(other.pool_), conn_(other.conn_) {
    other.conn_ = nullptr;
}

ConnectionPool::Lease::~Lease() {
    if (conn_)
        pool_->release(conn_);
}

void ConnectionPool::Lease::reconnect() {
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        throw DbError("08001", "the database cannot be reached", "", "", true);
}

ConnectionPool::ConnectionPool(std::string conninfo, size_t size, std::chrono::milliseconds wait)
    : conninfo_(std::move(conninfo)), size_(size), wait_(wait) {}

ConnectionPool::~ConnectionPool() {
    for (PGconn* conn : idle_)
        PQfinish(conn);
}

ConnectionPool::Lease ConnectionPool::acquire() {
    PGconn* conn = nullptr;
    {
        std::unique_lock lock(mutex_);
        if (!freed_.wait_for(lock, wait_, [&] { return !idle_.empty() || handedOut_ < size_; }))
            throw DbError("08000", "no database connection became free in time", "", "", true);
        if (!idle_.empty()) {
            conn = idle_.back();
            idle_.pop_back();
        }
        ++handedOut_;
    }
    try {
        return Lease(this, open(conn));
    } catch (...) {
        std::lock_guard lock(mutex_);
        --handedOut_;
        freed_.notify_one();
        throw;
    }
}

PGconn* ConnectionPool::open(PGconn* conn) {
    if (conn && PQstatus(conn) == CONNECTION_OK && !endedWhileIdle(conn))
        return conn;
    if (conn)
        PQfinish(conn);
    conn = PQconnectdb(conninfo_.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string message = PQerrorMessage(conn);
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        PQfinish(conn);
        throw DbError("08001", message, "", "", true);
    }
    return conn;
}

void ConnectionPool::release(PGconn* conn) {
    // A connection goes back clean: whatever a failed request left open is rolled back, and
    // one that cannot even do that is dropped.
    if (PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE) {
        PGresult* result = PQexec(conn, "ROLLBACK");
        PQclear(result);
    }
    const bool usable =
        PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE;
    if (!usable)
        PQfinish(conn);
    std::lock_guard lock(mutex_);
    if (usable)
        idle_.push_back(conn);
    --handedOut_;
    freed_.notify_one();
}
