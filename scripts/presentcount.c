/* A counter of frames put on the screen, loaded into a program with
 * LD_PRELOAD by scripts/bench-peer.sh and scripts/bench-cap.sh. It counts the
 * calls that show a picture on an X display (XShmPutImage, XPutImage), through
 * SDL (SDL_RenderPresent, SDL_UpdateWindowSurface) and through OpenGL
 * (glXSwapBuffers), and at the program's end appends one line to the file
 * named by PRESENTCOUNT_OUT:
 *
 *   xshm N xput N sdlpresent N sdlsurface N glxswap N span S cpu S threads N late N
 *   renderer NAME
 *
 * span: seconds from the first counted call to the last; cpu: the process's
 * user and system seconds (getrusage); threads: the most threads the process
 * had, looked at every 64 calls; late: the gaps between two X puts longer than
 * 1.5 times PRESENTCOUNT_PERIOD_US microseconds (0 when that is not set);
 * renderer: the driver of the last SDL renderer made (SDL_GetRendererInfo), or
 * "-" when none was.
 *
 * Only calls made through the dynamic linker are seen: a library that looks
 * its X functions up in a handle of its own (SDL does for X11) is counted at
 * its own entry points instead. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

static long xshm, xput, sdlpresent, sdlsurface, glxswap, late, calls;
static int threads;
static double first = -1, last, lastput = -1, period;

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void lookthreads(void) {
  DIR *d = opendir("/proc/self/task");
  if (!d) return;
  int n = 0;
  while (readdir(d)) n++;
  closedir(d);
  n -= 2; /* . and .. */
  if (n > threads) threads = n;
}

static void counted(int isput) {
  const double t = now();
  if (first < 0) {
    first = t;
    const char *p = getenv("PRESENTCOUNT_PERIOD_US");
    period = p ? atof(p) / 1e6 : 0;
  }
  last = t;
  if (isput) {
    if (period > 0 && lastput >= 0 && t - lastput > 1.5 * period) late++;
    lastput = t;
  }
  if ((calls++ & 63) == 0) lookthreads();
}

#define NEXT(name) ((name##_f)dlsym(RTLD_NEXT, #name))

typedef int (*XShmPutImage_f)(void *, unsigned long, void *, void *, int, int, int, int,
                              unsigned, unsigned, int);
int XShmPutImage(void *d, unsigned long w, void *gc, void *im, int sx, int sy, int dx, int dy,
                 unsigned width, unsigned height, int event) {
  static XShmPutImage_f next;
  if (!next) next = NEXT(XShmPutImage);
  xshm++;
  counted(1);
  return next(d, w, gc, im, sx, sy, dx, dy, width, height, event);
}

typedef int (*XPutImage_f)(void *, unsigned long, void *, void *, int, int, int, int, unsigned,
                           unsigned);
int XPutImage(void *d, unsigned long w, void *gc, void *im, int sx, int sy, int dx, int dy,
              unsigned width, unsigned height) {
  static XPutImage_f next;
  if (!next) next = NEXT(XPutImage);
  xput++;
  counted(1);
  return next(d, w, gc, im, sx, sy, dx, dy, width, height);
}

typedef void (*SDL_RenderPresent_f)(void *);
void SDL_RenderPresent(void *renderer) {
  static SDL_RenderPresent_f next;
  if (!next) next = NEXT(SDL_RenderPresent);
  sdlpresent++;
  counted(0);
  next(renderer);
}

typedef int (*SDL_UpdateWindowSurface_f)(void *);
int SDL_UpdateWindowSurface(void *window) {
  static SDL_UpdateWindowSurface_f next;
  if (!next) next = NEXT(SDL_UpdateWindowSurface);
  sdlsurface++;
  counted(0);
  return next(window);
}

typedef void (*glXSwapBuffers_f)(void *, unsigned long);
void glXSwapBuffers(void *d, unsigned long drawable) {
  static glXSwapBuffers_f next;
  if (!next) next = NEXT(glXSwapBuffers);
  glxswap++;
  counted(0);
  next(d, drawable);
}

static char renderer[64] = "-";

typedef void *(*SDL_CreateRenderer_f)(void *, int, unsigned);
typedef int (*SDL_GetRendererInfo_f)(void *, void *);
void *SDL_CreateRenderer(void *window, int index, unsigned flags) {
  static SDL_CreateRenderer_f next;
  if (!next) next = NEXT(SDL_CreateRenderer);
  void *made = next(window, index, flags);
  SDL_GetRendererInfo_f info = NEXT(SDL_GetRendererInfo);
  /* SDL_RendererInfo begins with the driver's name. */
  struct {
    const char *name;
    char rest[128];
  } got;
  if (made && info && info(made, &got) == 0 && got.name)
    snprintf(renderer, sizeof renderer, "%s", got.name);
  return made;
}

__attribute__((destructor)) static void report(void) {
  const char *out = getenv("PRESENTCOUNT_OUT");
  if (!out) return;
  FILE *f = fopen(out, "a");
  if (!f) return;
  struct rusage r;
  getrusage(RUSAGE_SELF, &r);
  const double cpu = (double)r.ru_utime.tv_sec + (double)r.ru_utime.tv_usec / 1e6 +
                     (double)r.ru_stime.tv_sec + (double)r.ru_stime.tv_usec / 1e6;
  fprintf(f, "xshm %ld xput %ld sdlpresent %ld sdlsurface %ld glxswap %ld span %.6f cpu %.6f threads %d late %ld renderer %s\n",
          xshm, xput, sdlpresent, sdlsurface, glxswap, first < 0 ? 0.0 : last - first, cpu,
          threads, late, renderer);
  fclose(f);
}
