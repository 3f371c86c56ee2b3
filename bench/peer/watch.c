// Starts a program on the X display of $DISPLAY and measures it the same way whatever engine it
// is: the milliseconds from the start until a pixel of the marker colour shows anywhere on the
// screen (the first frame of the page), the share of one core it then uses over IDLE seconds
// while it waits for a click, and its peak resident memory. Prints one line:
//   first_frame_ms=N idle_cpu_pct=X peak_rss_kb=N
//   watch RRGGBB IDLE_SECONDS PROGRAM [ARGS...]
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Nanoseconds on a processor of every thread the process has now, from the scheduler's own
// account (/proc/PID/task/TID/schedstat): the clock-tick counts of /proc/PID/stat resolve only
// 10 ms, a quarter of what an engine at 1 % of a core uses in a 4-second window. A thread that
// ends inside the window takes its share with it; the engines measured keep theirs.
static long long cpuNs(pid_t pid) {
  char path[96];
  snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
  DIR* dir = opendir(path);
  if (!dir) return -1;
  long long sum = 0;
  struct dirent* e;
  while ((e = readdir(dir))) {
    if (e->d_name[0] == '.') continue;
    snprintf(path, sizeof path, "/proc/%d/task/%.20s/schedstat", (int)pid, e->d_name);
    FILE* f = fopen(path, "r");
    if (!f) continue;
    long long ns = 0;
    if (fscanf(f, "%lld", &ns) == 1) sum += ns;
    fclose(f);
  }
  closedir(dir);
  return sum;
}

static long peakKb(pid_t pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  long kb = -1;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "VmHWM: %ld", &kb) == 1) break;
  fclose(f);
  return kb;
}

static int markerShown(Display* d, Window root, int w, int h, unsigned long marker) {
  XImage* img = XGetImage(d, root, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
  if (!img) return 0;
  int found = 0;
  // The marker is an 80-pixel square: a grid of 16 pixels cannot miss it.
  for (int y = 0; y < h && !found; y += 16)
    for (int x = 0; x < w && !found; x += 16) found = (XGetPixel(img, x, y) & 0xFFFFFF) == marker;
  XDestroyImage(img);
  return found;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: watch RRGGBB IDLE_SECONDS PROGRAM [ARGS...]\n");
    return 2;
  }
  unsigned long marker = strtoul(argv[1], NULL, 16);
  double idle = atof(argv[2]);
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "watch: no display\n");
    return 2;
  }
  Window root = DefaultRootWindow(d);
  int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
  if (markerShown(d, root, w, h, marker)) {
    fprintf(stderr, "watch: the marker is on the screen already\n");
    return 2;
  }
  double start = nowMs();
  pid_t pid = fork();
  if (pid == 0) {
    // The engines' own chatter would mix with the result line.
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    execvp(argv[3], argv + 3);
    perror("watch: exec");
    _exit(127);
  }
  double first = -1;
  while (nowMs() - start < 20000) {
    if (markerShown(d, root, w, h, marker)) {
      first = nowMs() - start;
      break;
    }
    if (waitpid(pid, NULL, WNOHANG) == pid) {
      fprintf(stderr, "watch: %s ended before its first frame\n", argv[3]);
      return 1;
    }
    usleep(1000);
  }
  XCloseDisplay(d);
  double cpu = -1;
  long peak = -1;
  if (first >= 0) {
    usleep(1000000);  // the text appears and the page settles into its wait
    long long a = cpuNs(pid);
    double t0 = nowMs();
    usleep((useconds_t)(idle * 1e6));
    long long b = cpuNs(pid);
    double t1 = nowMs();
    cpu = 100.0 * (double)(b - a) / 1e6 / (t1 - t0);
    peak = peakKb(pid);
  }
  kill(pid, SIGTERM);
  for (int i = 0; i < 200 && waitpid(pid, NULL, WNOHANG) != pid; ++i) usleep(10000);
  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
  if (first < 0) {
    fprintf(stderr, "watch: no first frame within 20 s\n");
    return 1;
  }
  printf("first_frame_ms=%.1f idle_cpu_pct=%.2f peak_rss_kb=%ld\n", first, cpu, peak);
  return 0;
}
