// Frame log for the window benchmark (tools/bench-window.sh): preloaded into
// the game (LD_PRELOAD), it notes each frame the program presents, from
// outside, so any build of the game can be measured the same way, also one
// from before the game could tell its frames itself.
//
// One line per glXSwapBuffers to the file FRAME_LOG names, written as the
// swap returns (a program killed at any time leaves whole lines):
//   presented_ns cpu_ns draws triangles clears camera_x camera_y camera_z
// presented_ns: the monotonic clock after the swap; cpu_ns: the whole
// process's CPU time then (every thread: the renderer's, the sound's);
// draws: the frame's draw calls (the engine's batches), triangles: what
// they drew, clears: its glClear calls (one a viewport); camera: where the frame's camera stood, "-" when the frame set no light.
// The fixed-function renderer loads the view matrix alone just before it
// places a light (the light's position is taken in view space), so the
// last model-view matrix before a glLightfv(GL_POSITION) is the view, and
// the camera is -R^T t of it.
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int logFd = -2;
GLenum matrixMode = GL_MODELVIEW;
GLfloat lastModelView[16];
bool cameraSeen = false;
float camera[3];
long draws = 0;
long triangles = 0;
long clears = 0;

void countDraw(GLenum mode, GLsizei count)
{
    ++draws;
    if (mode == GL_TRIANGLES)
        triangles += count / 3;
    else if (mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN)
        triangles += count > 2 ? count - 2 : 0;
}

long long nanoseconds(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

template <typename F> F next(const char* name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }

void logFrame()
{
    if (logFd == -2) {
        const char* path = std::getenv("FRAME_LOG");
        logFd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (logFd < 0)
        return;
    const long long presented = nanoseconds(CLOCK_MONOTONIC);
    const long long cpu = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    char line[200];
    int n = std::snprintf(line, sizeof line, "%lld %lld %ld %ld %ld ", presented, cpu, draws, triangles, clears);
    n += cameraSeen ? std::snprintf(line + n, sizeof line - std::size_t(n), "%.5f %.5f %.5f\n", camera[0], camera[1],
                                    camera[2])
                    : std::snprintf(line + n, sizeof line - std::size_t(n), "- - -\n");
    if (write(logFd, line, std::size_t(n)) != n)
        logFd = -1;
    cameraSeen = false;
    draws = triangles = clears = 0;
}

} // namespace

extern "C" {

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static const auto real = next<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    real(display, drawable);
    logFrame();
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    static const auto real = next<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    countDraw(mode, count);
    real(mode, count, type, indices);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static const auto real = next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    countDraw(mode, count);
    real(mode, first, count);
}

void glClear(GLbitfield mask)
{
    static const auto real = next<void (*)(GLbitfield)>("glClear");
    ++clears;
    real(mask);
}

void glMatrixMode(GLenum mode)
{
    static const auto real = next<void (*)(GLenum)>("glMatrixMode");
    matrixMode = mode;
    real(mode);
}

void glLoadMatrixf(const GLfloat* m)
{
    static const auto real = next<void (*)(const GLfloat*)>("glLoadMatrixf");
    if (matrixMode == GL_MODELVIEW)
        for (int i = 0; i < 16; ++i)
            lastModelView[i] = m[i];
    real(m);
}

void glLightfv(GLenum light, GLenum name, const GLfloat* values)
{
    static const auto real = next<void (*)(GLenum, GLenum, const GLfloat*)>("glLightfv");
    if (name == GL_POSITION && !cameraSeen) {
        const GLfloat* m = lastModelView;
        for (int axis = 0; axis < 3; ++axis)
            camera[axis] = -(m[4 * axis] * m[12] + m[4 * axis + 1] * m[13] + m[4 * axis + 2] * m[14]);
        cameraSeen = true;
    }
    real(light, name, values);
}

} // extern "C"
