#pragma once
// The program's application object with a record of every event the user
// interface thread delivers (outermost and one level in): wall and thread
// CPU time, page faults and, for input, the display server's time stamp.
// Written as tab-separated lines to $PICTRA_EVENT_TRACE when the program
// ends or is terminated. Built into pictra_traced; read with
// bench/latency_trace.py.

#include <QApplication>
#include <QInputEvent>
#include <QThread>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace pictra::bench {

class TracingApplication : public QApplication {
public:
    TracingApplication(int& argc, char** argv)
        : QApplication(argc, argv)
    {
        std::signal(SIGTERM, [](int) {
            dump();
            _exit(0);
        });
    }
    ~TracingApplication() override { dump(); }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth > 1 || count >= records.size() || QThread::currentThread() != thread()) {
            const Nested nested(m_depth);
            return QApplication::notify(receiver, event);
        }
        Record r{};
        r.type = event->type();
        r.depth = m_depth;
        r.receiver = receiver->metaObject()->className();
        if (event->isInputEvent())
            r.serverTime = static_cast<QInputEvent*>(event)->timestamp();
        r.start = now(CLOCK_MONOTONIC);
        const double cpu = now(CLOCK_THREAD_CPUTIME_ID);
        const long faults = pageFaults();
        bool result;
        {
            const Nested nested(m_depth);
            result = QApplication::notify(receiver, event);
        }
        r.wall = now(CLOCK_MONOTONIC) - r.start;
        r.cpu = now(CLOCK_THREAD_CPUTIME_ID) - cpu;
        r.faults = pageFaults() - faults;
        records[count++] = r;
        return result;
    }

private:
    struct Record {
        double start, wall, cpu; // ms
        long faults;
        int type, depth;
        unsigned long long serverTime;
        const char* receiver;
    };
    struct Nested {
        explicit Nested(int& d) : depth(++d) {}
        ~Nested() { --depth; }
        int& depth;
    };
    static double now(clockid_t clock)
    {
        timespec t;
        clock_gettime(clock, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    }
    static long pageFaults()
    {
        rusage u;
        getrusage(RUSAGE_THREAD, &u);
        return u.ru_minflt + u.ru_majflt;
    }
    static void dump()
    {
        const char* path = std::getenv("PICTRA_EVENT_TRACE");
        FILE* f = path ? std::fopen(path, "w") : nullptr;
        if (!f)
            return;
        std::fprintf(f, "start_ms\tdepth\ttype\treceiver\twall_ms\tcpu_ms\tfaults\tserver_ms\n");
        for (std::size_t i = 0; i < count; ++i) {
            const Record& r = records[i];
            std::fprintf(f, "%.3f\t%d\t%d\t%s\t%.3f\t%.3f\t%ld\t%llu\n", r.start, r.depth, r.type, r.receiver, r.wall,
                         r.cpu, r.faults, r.serverTime);
        }
        std::fclose(f);
        count = 0;
    }

    // Fixed storage: recording allocates nothing while it measures.
    static inline std::array<Record, 400000> records{};
    static inline std::size_t count = 0;
    int m_depth = 0;
};

} // namespace pictra::bench
