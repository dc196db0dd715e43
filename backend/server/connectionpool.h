#pragma once

#include <chrono>
#include <condition_variable>
#include <libpq-fe.h>
#include <mutex>
#include <string>
#include <vector>

// A bounded set of database connections shared by the request threads. A connection that was
// lost (server restart, terminated backend) is opened again the next time it is handed out, so
// only the request that met the loss fails.
class ConnectionPool {
public:
    class Lease {
    public:
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        PGconn* get() const { return conn_; }
        // Opens the connection again after it was found lost; throws DbError when it cannot.
        void reconnect();

    private:
        friend class ConnectionPool;
        Lease(ConnectionPool* pool, PGconn* conn) : pool_(pool), conn_(conn) {}
        ConnectionPool* pool_;
        PGconn* conn_;
    };

    ConnectionPool(std::string conninfo, size_t size,
                   std::chrono::milliseconds wait = std::chrono::seconds(30));
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // Waits for a free connection and makes sure it is open (one the database ended while it
    // sat idle is opened again before anything is sent on it); throws DbError (class 08) when
    // the database cannot be reached or no connection frees up in time.
    Lease acquire();

private:
    void release(PGconn* conn);
    PGconn* open(PGconn* conn);

    std::string conninfo_;
    size_t size_;
    std::chrono::milliseconds wait_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<PGconn*> idle_;
    size_t handedOut_ = 0;
};
