// Runs one command and writes its own figures to a file: wall time in ms, peak
// resident memory in KiB and the exit status.
// Usage: medir_proceso <result file> <program> [arguments...]
//
// A child's ru_maxrss is the larger of its own peak and that of the address space
// it replaced at exec, which with fork, vfork and posix_spawn alike is the peak of
// the process that started it. Started from this small process, a tool's figure
// is its own, not that of the benchmark that measures it.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: medir_proceso <result file> <program> [arguments...]\n");
        return 2;
    }
    timespec inicio{}, fin{};
    clock_gettime(CLOCK_MONOTONIC, &inicio);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[2]);
        return 127;
    }
    int estado = 0;
    rusage uso{};
    wait4(pid, &estado, 0, &uso);
    clock_gettime(CLOCK_MONOTONIC, &fin);
    const double ms = (fin.tv_sec - inicio.tv_sec) * 1e3 + (fin.tv_nsec - inicio.tv_nsec) / 1e6;
    const int codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f) { return 126; }
    std::fprintf(f, "%.3f %ld %d\n", ms, uso.ru_maxrss, codigo);
    std::fclose(f);
    return codigo;
}
