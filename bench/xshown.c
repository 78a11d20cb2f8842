/* xshown: how long a program takes to show a picture. Starts the command,
 * then polls a 64 x 64 box of the screen every 5 ms until it holds at least
 * 200 colours (a photograph's noise; no window's own drawing has that many)
 * and prints the milliseconds from the start. Ends the command afterwards.
 * usage: xshown [-t TIMEOUT_MS] X Y -- COMMAND [ARGS...]
 * Build: cc -O2 -o xshown xshown.c -lX11 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int cmp(const void* a, const void* b)
{
    unsigned long x = *(const unsigned long*)a, y = *(const unsigned long*)b;
    return x < y ? -1 : x > y;
}

static int colours(Display* d, Window root, int x, int y)
{
    enum { Side = 64 };
    static unsigned long px[Side * Side];
    XImage* img = XGetImage(d, root, x, y, Side, Side, AllPlanes, ZPixmap);
    if (!img)
        return 0;
    for (int j = 0; j < Side; j++)
        for (int i = 0; i < Side; i++)
            px[j * Side + i] = XGetPixel(img, i, j);
    XDestroyImage(img);
    qsort(px, Side * Side, sizeof px[0], cmp);
    int n = 1;
    for (int k = 1; k < Side * Side; k++)
        n += px[k] != px[k - 1];
    return n;
}

int main(int argc, char** argv)
{
    int timeout = 20000, a = 1;
    if (a + 1 < argc && !strcmp(argv[a], "-t")) {
        timeout = atoi(argv[a + 1]);
        a += 2;
    }
    if (argc - a < 4 || strcmp(argv[a + 2], "--")) {
        fprintf(stderr, "usage: xshown [-t TIMEOUT_MS] X Y -- COMMAND [ARGS...]\n");
        return 2;
    }
    const int x = atoi(argv[a]), y = atoi(argv[a + 1]);
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "xshown: no display\n");
        return 2;
    }
    Window root = DefaultRootWindow(d);
    if (colours(d, root, x, y) >= 200) {
        fprintf(stderr, "xshown: the box shows a picture already\n");
        return 2;
    }
    const double t0 = now_ms();
    pid_t child = fork();
    if (child == 0) {
        execvp(argv[a + 3], argv + a + 3);
        _exit(127);
    }
    int shown = 0;
    double t = t0;
    while (t - t0 < timeout) {
        if (colours(d, root, x, y) >= 200) {
            shown = 1;
            break;
        }
        if (waitpid(child, NULL, WNOHANG) == child) {
            fprintf(stderr, "xshown: the command ended first\n");
            return 1;
        }
        usleep(5000);
        t = now_ms();
    }
    t = now_ms();
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    if (!shown) {
        fprintf(stderr, "xshown: nothing shown within %d ms\n", timeout);
        return 1;
    }
    printf("%.0f\n", t - t0);
    return 0;
}
