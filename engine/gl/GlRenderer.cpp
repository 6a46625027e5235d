#include "engine/gl/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Memory.h"

namespace engine::gl {
namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

constexpr const char* kVertexShader = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    // Fully clear texels leave depth and colour alone.
    if (c.a < 0.004) discard;
    fragColor = c;
}
)";

// Untextured draws and gradients skip the texture: software GL spends most
// of a filled pixel sampling it.
constexpr const char* kFlatFragmentShader = R"(in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    if (vColor.a < 0.004) discard;
    fragColor = vColor;
}
)";

// Counts the error lines logged so far, over the whole run and not per frame, so that a fault
// repeated every frame cannot flood the log.
int errorLines = 0;

glm::vec4 Vec(Color c) {
    return {c.r, c.g, c.b, c.a};
}

GLuint Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    const char* parts[] = {kShaderHeader, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(std::string("GlRenderer: shader did not compile: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Splits the four corners into two triangles along the diagonal from corner 0 to corner 2. Six
// plain vertices and no index buffer let batches be joined by simple appending, and ScreenLevel
// counts on whole triangles in groups of three.
void Push(std::vector<Vertex>& out, const glm::vec3 (&p)[4], const glm::vec2 (&uv)[4],
          glm::vec4 color) {
    // Corners in order top-left, top-right, bottom-right, bottom-left.
    for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({p[i], uv[i], color});
}

// One face: centre, half axes along its right and up, texture 0..1 (v up).
void Face(const glm::mat4& model, glm::vec3 c, glm::vec3 right, glm::vec3 up, glm::vec4 color,
          glm::vec2 uvScale, glm::vec2 uvOffset, std::vector<Vertex>& out) {
    auto world = [&](glm::vec3 p) { return glm::vec3(model * glm::vec4(p, 1.0f)); };
    const glm::vec3 p[4] = {world(c - right + up), world(c + right + up), world(c + right - up),
                            world(c - right - up)};
    // Scale and offset apply while v still points up; the flip comes last because t = 0 is the
    // picture's top row. With scale 2 and no offset, the top-left corner (0, 1) becomes (0, 2) and
    // then (0, -1), so a repeating texture shows two tiles down the face.
    auto tex = [&](float u, float v) {
        const glm::vec2 t = glm::vec2(u, v) * uvScale + uvOffset;
        return glm::vec2(t.x, 1.0f - t.y);
    };
    const glm::vec2 uv[4] = {tex(0, 1), tex(1, 1), tex(1, 0), tex(0, 0)};
    Push(out, p, uv, color);
}

}  // namespace

// GL can hold several error flags at once, so it is asked until it reports none. Past 20 logged
// lines the flags are still cleared and the result is still false; only the logging stops.
bool CheckGlErrors(std::string_view where) {
    bool clean = true;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        clean = false;
        if (errorLines < 20) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%04x", e);
            Log::Error("GlRenderer: GL error " + std::string(code) + " during " +
                       std::string(where));
            ++errorLines;
        }
    }
    return clean;
}

// A fixed light worked out on the CPU and baked into vertex colours. Facing up gives 0.8 + 0.2 =
// 1.0, down 0.6, towards -z 0.85, towards +z 0.75 and sideways 0.8. The normal may have any
// length; one of zero length counts as fully lit.
float FaceShade(glm::vec3 n) {
    const float len = glm::length(n);
    if (len <= 0.0f) return 1.0f;
    n /= len;
    return std::clamp(0.8f + 0.2f * n.y - 0.05f * n.z, 0.0f, 1.0f);
}

namespace mesh {

void Box(const glm::mat4& model, glm::vec3 c, glm::vec3 size, glm::vec4 color, glm::vec2 uvScale,
         glm::vec2 uvOffset, std::vector<Vertex>& out, const glm::vec3* seenFrom) {
    const glm::vec3 h = size * 0.5f;
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    struct F {
        glm::vec3 normal, right, up;
    };
    const F faces[6] = {
        {{0, 0, -1}, {h.x, 0, 0}, {0, h.y, 0}},   // front, towards the camera
        {{0, 0, 1}, {-h.x, 0, 0}, {0, h.y, 0}},   // back
        {{1, 0, 0}, {0, 0, h.z}, {0, h.y, 0}},    // right
        {{-1, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}},  // left
        {{0, 1, 0}, {h.x, 0, 0}, {0, 0, h.z}},    // top
        {{0, -1, 0}, {h.x, 0, 0}, {0, 0, -h.z}},  // bottom
    };
    bool facing[6] = {};
    int towards = 0;
    const glm::vec3 eye =
        seenFrom ? glm::vec3(glm::inverse(model) * glm::vec4(*seenFrom, 1.0f)) : glm::vec3(0.0f);
    const bool seen = seenFrom && h.x > 0 && h.y > 0 && h.z > 0;
    for (int i = 0; i < 6 && seen; ++i) {
        facing[i] = glm::dot(faces[i].normal, eye - (c + faces[i].normal * h)) > 0.0f;
        towards += facing[i] ? 1 : 0;
    }
    // From outside, the faces towards the eye cover the box without
    // overlapping, with depth or without; from inside, or for a flat box,
    // every face, as they come.
    const bool all = !seen || towards == 0 || towards == 6;
    for (int i = 0; i < 6; ++i) {
        if (!all && !facing[i]) continue;
        const F& f = faces[i];
        const float shade = FaceShade(normalMatrix * f.normal);
        Face(model, c + f.normal * h, f.right, f.up, glm::vec4(glm::vec3(color) * shade, color.a),
             uvScale, uvOffset, out);
    }
}

// A flat rectangle in the model's xy plane, in the plain colour without FaceShade. Culling is off
// in the scene pass, so it shows from both sides.
void Quad(const glm::mat4& model, glm::vec3 c, glm::vec2 size, glm::vec4 color, glm::vec2 uvScale,
          glm::vec2 uvOffset, std::vector<Vertex>& out) {
    Face(model, c, {size.x * 0.5f, 0, 0}, {0, size.y * 0.5f, 0}, color, uvScale, uvOffset, out);
}

// Here uv holds left, top, right and bottom in GL's own terms, so uv.y goes with max.y. Nothing is
// flipped, unlike in Face; callers with v-up coordinates convert them first.
void Rect(const glm::mat4& model, glm::vec2 min, glm::vec2 max, glm::vec4 uv, glm::vec4 color,
          std::vector<Vertex>& out) {
    auto world = [&](float x, float y) { return glm::vec3(model * glm::vec4(x, y, 0, 1)); };
    const glm::vec3 p[4] = {world(min.x, max.y), world(max.x, max.y), world(max.x, min.y),
                            world(min.x, min.y)};
    const glm::vec2 t[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    Push(out, p, t, color);
}

// Builds a ribbon that turns its flat side to `eye`. Width, colour and u follow the distance along
// the line, not the point index: points at distances 0, 1 and 4 get the fractions 0, 0.25 and 1,
// so a width going from 1 to 0 is 0.75 at the middle point.
void Strip(const std::vector<glm::vec3>& points, glm::vec3 eye, float startWidth, float endWidth,
           glm::vec4 startColor, glm::vec4 endColor, std::vector<Vertex>& out) {
    const std::size_t n = points.size();
    // One point makes no segment, and the index fallback below divides by n - 1.
    if (n < 2) return;
    std::vector<float> along(n, 0.0f);
    for (std::size_t i = 1; i < n; ++i)
        along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    const float total = along.back();
    std::vector<glm::vec3> left(n), right(n);
    std::vector<glm::vec4> colors(n);
    glm::vec3 lastSide(1, 0, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // Inner points use the direction between their two neighbours, which bends the ribbon
        // evenly through a corner; the end points use their single segment.
        const glm::vec3 tangent = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
        // At right angles to both the line and the view ray, which is what makes the ribbon face
        // the eye. It shrinks to zero when the two are parallel.
        glm::vec3 side = glm::cross(tangent, points[i] - eye);
        // Looking straight down the line: keep the previous side.
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : lastSide;
        lastSide = side;
        // When all points coincide the total length is 0, and the index stands in for it to avoid
        // dividing by zero.
        const float f = total > 0 ? along[i] / total : float(i) / float(n - 1);
        const float width = startWidth + (endWidth - startWidth) * f;
        left[i] = points[i] - side * (width * 0.5f);
        right[i] = points[i] + side * (width * 0.5f);
        colors[i] = startColor + (endColor - startColor) * f;
    }
    // Neighbouring quads share the same left and right points, so the ribbon has no gaps at its
    // joints.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float u0 = total > 0 ? along[i] / total : 0,
                    u1 = total > 0 ? along[i + 1] / total : 1;
        const Vertex a{left[i], {u0, 0}, colors[i]}, b{left[i + 1], {u1, 0}, colors[i + 1]};
        const Vertex c{right[i + 1], {u1, 1}, colors[i + 1]}, d{right[i], {u0, 1}, colors[i]};
        for (const Vertex& v : {a, b, c, a, c, d}) out.push_back(v);
    }
}

namespace {
// A convex polygon, small enough to live on the stack: a triangle clipped by
// a handful of planes.
struct Polygon {
    static constexpr int kMax = 16;
    Vertex v[kMax];
    int n = 0;
};

Vertex Between(const Vertex& a, const Vertex& b, float t) {
    return {glm::mix(a.position, b.position, t), glm::mix(a.uv, b.uv, t),
            glm::mix(a.color, b.color, t)};
}

// The part of `in` where dot(normal, p - origin) + offset >= 0.
Polygon Keep(const Polygon& in, glm::vec3 origin, glm::vec3 normal, float offset) {
    Polygon out;
    for (int i = 0; i < in.n; ++i) {
        const Vertex& a = in.v[i];
        const Vertex& b = in.v[(i + 1) % in.n];
        const float da = glm::dot(normal, a.position - origin) + offset;
        const float db = glm::dot(normal, b.position - origin) + offset;
        if (da >= 0 && out.n < Polygon::kMax) out.v[out.n++] = a;
        if ((da >= 0) != (db >= 0) && out.n < Polygon::kMax)
            out.v[out.n++] = Between(a, b, da / (da - db));
    }
    return out;
}

void EmitFan(const Polygon& p, std::vector<Vertex>& out) {
    for (int i = 1; i + 1 < p.n; ++i) out.insert(out.end(), {p.v[0], p.v[i], p.v[i + 1]});
}
}  // namespace

void CutBehind(const std::vector<Vertex>& triangles, glm::vec3 eye, glm::vec3 forward, float near,
               const glm::vec3 (&occluder)[3], std::vector<Vertex>& out) {
    // The occluder ahead of the eye; each of its edges and the eye make a
    // plane, and what lies inside all of them is hidden behind (or in front
    // of) it.
    Polygon shade;
    for (const glm::vec3& p : occluder) shade.v[shade.n++].position = p;
    shade = Keep(shade, eye, forward, -near);
    glm::vec3 normals[Polygon::kMax];
    int planes = 0;
    glm::vec3 centre(0.0f);
    for (int i = 0; i < shade.n; ++i) centre += shade.v[i].position / float(shade.n);
    for (int i = 0; i < shade.n && shade.n >= 3; ++i) {
        glm::vec3 n =
            glm::cross(shade.v[i].position - eye, shade.v[(i + 1) % shade.n].position - eye);
        if (glm::dot(n, centre - eye) < 0) n = -n;
        if (glm::dot(n, n) > 0) normals[planes++] = n;
    }
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        Polygon rest;
        rest.n = 3;
        for (int k = 0; k < 3; ++k) rest.v[k] = triangles[t + std::size_t(k)];
        if (planes < 3) {
            EmitFan(rest, out);
            continue;
        }
        // Outside one plane after another; what is inside them all is left out.
        for (int i = 0; i < planes && rest.n >= 3; ++i) {
            EmitFan(Keep(rest, eye, -normals[i], 0.0f), out);
            rest = Keep(rest, eye, normals[i], 0.0f);
        }
    }
}

}  // namespace mesh

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    if (!program_) return;
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
    if (blurFbo_[0]) glDeleteFramebuffers(2, blurFbo_);
    if (keptFbo_[0]) glDeleteFramebuffers(2, keptFbo_);
    if (keptTex_[0]) glDeleteTextures(2, keptTex_);
    if (blurTex_[0]) glDeleteTextures(2, blurTex_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
    glDeleteProgram(flatProgram_);
}

GLuint LinkProgram(const char* vertex, const char* fragment, bool retrievable) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    if (retrievable) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error(std::string("GlRenderer: shader did not link: ") + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool GlRenderer::Init(const ProgramLinker& link) {
    if (program_) return true;
    CheckGlErrors("start-up");
    GLuint program = link ? link(kVertexShader, kFragmentShader) : 0;
    if (!program) program = LinkProgram(kVertexShader, kFragmentShader);
    if (!program) return false;
    GLuint flat = link ? link(kVertexShader, kFlatFragmentShader) : 0;
    if (!flat) flat = LinkProgram(kVertexShader, kFlatFragmentShader);
    if (!flat) {
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    flatProgram_ = flat;
    mvpLocation_ = glGetUniformLocation(program_, "uMvp");
    samplerLocation_ = glGetUniformLocation(program_, "uTexture");
    flatMvpLocation_ = glGetUniformLocation(flatProgram_, "uMvp");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));

    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Sampled as every other texture is, so it needs no shader variant of its own.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (int kind = 0; kind < kTextureKinds; ++kind) {
        const int side = kind & 1 ? 3 : 4;
        warmTextures_[kind] = std::make_shared<Texture>(side, side, "warm-up");
        warmTextures_[kind]->SetWrap(kind & 2 ? TextureWrap::Repeat : TextureWrap::Clamp);
    }
    if (!CheckGlErrors("renderer set-up")) {
        Log::Error("GlRenderer: the GL context cannot run the renderer");
        return false;
    }
    return true;
}

namespace {

// Level 0 and every smaller level, each the 2x2 average of the one above.
// Mipmaps keep far lane tiles and small labels from shimmering; made here
// rather than by glGenerateMipmap, which software GL runs as shaders it
// compiles for each new size, tens of milliseconds at a time.
// Levels above `first` are made, to make the rest from, but not uploaded:
// level `first` becomes the GL copy's level 0.
void UploadWithMipmaps(int width, int height, const std::vector<std::uint8_t>& pixels,
                       std::vector<std::uint8_t>& scratch, int first) {
    // At `first` 0 the full picture goes up as it is; otherwise it serves only as the source for
    // the smaller levels.
    if (first == 0)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
    std::vector<std::uint8_t> above;
    const std::vector<std::uint8_t>* source = &pixels;
    int w = width, h = height;
    // Runs until both sides are 1, since GL treats a mipmapped texture as incomplete if the chain
    // stops early. A 5x3 picture gives 2x1 and then 1x1.
    for (int level = 1; w > 1 || h > 1; ++level) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        scratch.resize(std::size_t(nw) * nh * 4);
        const std::uint8_t* in = source->data();
        for (int y = 0; y < nh; ++y) {
            // The clamp matters once a side has shrunk to 1: both samples then come from the same
            // row or column and nothing is read past the end. On a longer odd side the last row or
            // column is left out.
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                const std::size_t a = (std::size_t(y0) * w + x0) * 4,
                                  b = (std::size_t(y0) * w + x1) * 4,
                                  c = (std::size_t(y1) * w + x0) * 4,
                                  d = (std::size_t(y1) * w + x1) * 4;
                std::uint8_t* out = &scratch[(std::size_t(y) * nw + x) * 4];
                for (int k = 0; k < 4; ++k)
                    out[k] = std::uint8_t((in[a + k] + in[b + k] + in[c + k] + in[d + k] + 2) / 4);
            }
        }
        if (level >= first)
            glTexImage2D(GL_TEXTURE_2D, level - first, GL_RGBA8, nw, nh, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, scratch.data());
        // The level just made becomes the next one's source, and the older buffer becomes the next
        // target, so no pixels are copied. `scratch` must not be read as this level afterwards.
        above.swap(scratch);
        source = &above;
        w = nw;
        h = nh;
    }
}

// The size of mip level `level` of a width x height picture.
glm::ivec2 LevelSize(int width, int height, int level) {
    // Shifting matches halving and rounding down at each step, so these are the sizes
    // UploadWithMipmaps makes. A 100x6 picture at level 3 is 12x1.
    return {std::max(1, width >> level), std::max(1, height >> level)};
}

// The coarsest level a picture is held at: its smaller side keeps 8 texels.
int CoarsestLevel(int width, int height) {
    // For 64x256 the smaller side goes 64, 32, 16, 8, which gives level 3. A side below 16 stays
    // at level 0.
    int level = 0;
    while (std::min(width, height) >> (level + 1) >= 8) ++level;
    return level;
}

// Twice the signed area of the triangle the two vectors span.
float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Pixels a triangle covers inside the rectangle lo..hi of a width x height
// viewport: clipped in front of the eye, then to the rectangle.
double CoveredPixels(const glm::vec4 (&clip)[3], glm::vec2 size, glm::vec2 lo, glm::vec2 hi) {
    constexpr float kNear = 1e-4f;
    glm::vec4 in[4];
    int n = 0;
    for (int i = 0; i < 3; ++i) {  // clip against w = kNear
        const glm::vec4 &a = clip[i], &b = clip[(i + 1) % 3];
        if (a.w >= kNear) in[n++] = a;
        if ((a.w >= kNear) != (b.w >= kNear)) in[n++] = a + (b - a) * ((kNear - a.w) / (b.w - a.w));
    }
    if (n < 3) return 0;
    glm::vec2 poly[9], next[9];
    for (int i = 0; i < n; ++i) poly[i] = (glm::vec2(in[i]) / in[i].w * 0.5f + 0.5f) * size;
    // Clip against the four sides of the viewport.
    for (int side = 0; side < 4; ++side) {
        const int axis = side & 1;
        const float edge = side < 2 ? lo[axis] : hi[axis];
        auto inside = [&](glm::vec2 p) { return side < 2 ? p[axis] >= edge : p[axis] <= edge; };
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const glm::vec2 a = poly[i], b = poly[(i + 1) % n];
            if (inside(a)) next[m++] = a;
            if (inside(a) != inside(b) && m < 9)
                next[m++] = a + (b - a) * ((edge - a[axis]) / (b[axis] - a[axis]));
        }
        n = std::min(m, 9);
        if (n < 3) return 0;
        std::copy_n(next, n, poly);
    }
    double area = 0;
    for (int i = 0; i < n; ++i) area += double(Cross(poly[i], poly[(i + 1) % n]));
    return std::abs(area) * 0.5;
}

// The texel row `y` as colours 0..1, or nothing when its texels differ.
std::optional<glm::vec4> RowColor(const std::vector<std::uint8_t>& px, int width, int y) {
    const std::uint8_t* row = &px[std::size_t(y) * std::size_t(width) * 4];
    for (int x = 1; x < width; ++x)
        if (std::memcmp(row, row + std::size_t(x) * 4, 4) != 0) return std::nullopt;
    return glm::vec4(row[0], row[1], row[2], row[3]) / 255.0f;
}

// Colour at `t` (0 at the first row, 1 past the last) along the stops.
glm::vec4 GradientAt(const std::vector<GradientStop>& stops, float t) {
    if (t <= stops.front().t) return stops.front().color;
    for (std::size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].t) {
            const GradientStop &a = stops[i - 1], &b = stops[i];
            return glm::mix(a.color, b.color, (t - a.t) / std::max(b.t - a.t, 1e-9f));
        }
    return stops.back().color;
}

}  // namespace

std::vector<GradientStop> VerticalGradient(int width, int height,
                                           const std::vector<std::uint8_t>& pixels) {
    constexpr std::size_t kMostStops = 32;
    // Within a colour level of the texels: their own rounding to levels.
    constexpr float kTolerance = 1.0f / 255.0f + 1e-5f;
    if (width < 1 || height < 2 || pixels.size() < std::size_t(width) * height * 4) return {};
    std::vector<glm::vec4> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto row = RowColor(pixels, width, y);
        if (!row) return {};
        rows[std::size_t(y)] = *row;
    }
    auto centre = [&](int y) { return (float(y) + 0.5f) / float(height); };
    // Clamped outside the first and last rows' centres.
    std::vector<GradientStop> stops{{0.0f, rows.front()}, {centre(0), rows.front()}};
    for (int a = 0; a < height - 1;) {
        int b = a + 1;
        // The farthest row the straight line from row a still fits up to.
        for (int next = b + 1; next < height; ++next) {
            bool fits = true;
            for (int y = a + 1; y < next && fits; ++y) {
                const glm::vec4 line = glm::mix(rows[std::size_t(a)], rows[std::size_t(next)],
                                                float(y - a) / float(next - a));
                const glm::vec4 off = glm::abs(line - rows[std::size_t(y)]);
                fits = std::max(std::max(off.x, off.y), std::max(off.z, off.w)) <= kTolerance;
            }
            if (!fits) break;
            b = next;
        }
        stops.push_back({centre(b), rows[std::size_t(b)]});
        if (stops.size() > kMostStops) return {};
        a = b;
    }
    stops.push_back({1.0f, rows.back()});
    return stops;
}

bool BandGradient(const std::vector<Vertex>& quad, const std::vector<GradientStop>& stops,
                  std::vector<Vertex>& out) {
    // A rectangle as mesh::Rect makes it: top-left, top-right, bottom-right
    // twice... with one colour, each edge at one texture row.
    if (quad.size() != 6 || stops.size() < 2) return false;
    const Vertex &tl = quad[0], &tr = quad[1], &br = quad[2], &bl = quad[5];
    if (quad[3].position != tl.position || quad[4].position != br.position) return false;
    for (const Vertex& v : quad)
        if (v.color != tl.color) return false;
    if (tl.uv.y != tr.uv.y || bl.uv.y != br.uv.y) return false;
    const float t0 = tl.uv.y, t1 = bl.uv.y;
    std::vector<float> cuts{t0};
    for (const GradientStop& s : stops)
        if ((s.t - t0) * (t1 - s.t) > 0.0f) cuts.push_back(s.t);
    cuts.push_back(t1);
    if (t1 < t0) std::sort(cuts.begin() + 1, cuts.end() - 1, std::greater<>());
    out.clear();
    const float span = t1 - t0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const float fa = span != 0.0f ? (cuts[i] - t0) / span : 0.0f,
                    fb = span != 0.0f ? (cuts[i + 1] - t0) / span : 1.0f;
        const glm::vec4 ca = tl.color * GradientAt(stops, cuts[i]),
                        cb = tl.color * GradientAt(stops, cuts[i + 1]);
        const Vertex a{glm::mix(tl.position, bl.position, fa), glm::mix(tl.uv, bl.uv, fa), ca};
        const Vertex b{glm::mix(tr.position, br.position, fa), glm::mix(tr.uv, br.uv, fa), ca};
        const Vertex c{glm::mix(tr.position, br.position, fb), glm::mix(tr.uv, br.uv, fb), cb};
        const Vertex d{glm::mix(tl.position, bl.position, fb), glm::mix(tl.uv, bl.uv, fb), cb};
        for (const Vertex& v : {a, b, c, a, c, d}) out.push_back(v);
    }
    return true;
}

void GlRenderer::Examine(const Texture& texture, GpuTexture& entry) {
    const std::vector<std::uint8_t>& px = texture.pixels();
    entry.opaque = true;
    for (std::size_t i = 3; i < px.size() && entry.opaque; i += 4) entry.opaque = px[i] == 255;
    entry.gradient = texture.wrap() == TextureWrap::Clamp
                         ? VerticalGradient(texture.width(), texture.height(), px)
                         : std::vector<GradientStop>{};
}

const GlRenderer::GpuTexture* GlRenderer::HeldCopy(const Texture& texture) const {
    const auto it = textures_.find(&texture);
    if (it == textures_.end() || it->second.version != texture.version() ||
        it->second.owner.lock().get() != &texture)
        return nullptr;
    return &it->second;
}

bool GlRenderer::OpaqueCopy(const Texture& texture) const {
    if (const GpuTexture* held = HeldCopy(texture)) return held->opaque;
    // Not uploaded yet: read the pixels when they are in memory, so the
    // frame that uploads draws the box as the frames after it do.
    if (!texture.drawn()) return false;
    const std::vector<std::uint8_t>& px = texture.pixels();
    for (std::size_t i = 3; i < px.size(); i += 4)
        if (px[i] != 255) return false;
    return !px.empty();
}

// Sorts textures into four kinds: bit 0 for a side that is not a power of two, bit 1 for repeat
// wrapping. A repeating 100x64 picture is kind 3. Init and Warm index their arrays by the same
// number.
int GlRenderer::KindOf(glm::ivec2 size, TextureWrap wrap) {
    auto pot = [](int n) { return (n & (n - 1)) == 0; };
    const bool odd = !pot(size.x) || !pot(size.y);
    return (wrap == TextureWrap::Repeat ? 2 : 0) + (odd ? 1 : 0);
}

// Picks the mip level from which the picture can be held without visible loss at its present size.
// A 256x256 picture over 64x64 pixels has 16 texels per pixel; half of log2(16) is 2, less 0.1 is
// 1.9, so level 1 is chosen. Needs viewport_ set for the current pass.
int GlRenderer::ScreenLevel(const std::vector<Vertex>& vertices, const glm::mat4& mvp,
                            const Texture& texture) const {
    const glm::vec2 texels(float(texture.width()), float(texture.height()));
    const glm::vec2 half = glm::vec2(viewport_) * 0.5f;
    // Texel area per pixel area, the least over the triangles: its root is
    // the texels a pixel spans, the mean of the two axes, never more than
    // the larger axis the GPU picks its level by.
    float fewest = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
        glm::vec2 p[3], t[3];
        float nearest = std::numeric_limits<float>::infinity(), farthest = 0;
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = vertices[i + std::size_t(k)];
            const glm::vec4 clip = mvp * glm::vec4(v.position, 1.0f);
            if (clip.w < 1e-3f) return 0;  // reaches behind the eye: take no chances
            p[k] = glm::vec2(clip) / clip.w * half;
            t[k] = v.uv * texels;
            nearest = std::min(nearest, clip.w);
            farthest = std::max(farthest, clip.w);
        }
        // Both this and the texel area are doubled, so the factor cancels in their ratio.
        const float pixels = std::abs(Cross(p[1] - p[0], p[2] - p[0]));
        const float area = std::abs(Cross(t[1] - t[0], t[2] - t[0]));
        if (pixels < 1e-6f) continue;  // edge-on or shrunk to nothing
        if (area < 1e-6f) return 0;    // a texel stretched out: keep them all
        // Seen in perspective, the nearest corner is the densest on screen.
        const float depth = nearest / farthest;
        // Squared because texels per pixel is a ratio of areas and depth shrinks both axes. With
        // corners at depths 1 and 2, the average density is cut to a quarter, which errs towards a
        // finer level.
        fewest = std::min(fewest, area / pixels * depth * depth);
    }
    const int coarsest = CoarsestLevel(texture.width(), texture.height());
    // No triangle covered any pixels, so the smallest copy will do.
    if (!std::isfinite(fewest)) return coarsest;
    // A tenth of a level to spare, for the GPU's rounding of its level.
    const float level = 0.5f * std::log2(fewest) - 0.1f;
    return std::clamp(int(std::floor(level)), 0, coarsest);
}

// True once every pass has drawn with every kind of texture, so that no first use remains to be
// paid for.
bool GlRenderer::warm() const {
    for (const auto& pass : warmed_)
        for (bool w : pass)
            if (!w) return false;
    return true;
}

bool GlRenderer::Warm(Pass pass, int kind, bool textured) {
    const bool opaqueTextured = pass == Pass::Opaque && textured;
    bool& done = opaqueTextured ? warmedOpaqueTextured_[kind] : warmed_[int(pass)][kind];
    if (done) return true;
    if (OverBudget()) {
        ++deferred_;
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    // A one-pixel quad in the picture's corner, see-through except in the
    // opaque pass, which warms before the picture is cleared.
    std::vector<Vertex> quad;
    const float px = 2.0f / 4096.0f;
    mesh::Rect(glm::mat4(1.0f), {-1.0f, -1.0f}, {-1.0f + px, -1.0f + px}, {0, 0, 1, 1},
               {1, 1, 1, pass == Pass::Opaque ? 1.0f : 0.0f}, quad);
    Draw(quad, pass == Pass::Opaque && !textured ? white_ : TextureFor(warmTextures_[kind]),
         glm::mat4(1.0f));
    --drawCalls_;
    if (pass != Pass::Opaque && kind == 0) {  // the untextured program in this state too
        Draw(quad, white_, glm::mat4(1.0f));
        --drawCalls_;
    }
    const double warmMs = MsSince(start);
    spentMs_ += warmMs;
    work_.warmMs += warmMs;
    ++work_.warms;
    drewThisFrame_ = true;
    done = true;
    return true;
}

bool GlRenderer::OverBudget() const {
    return budgetMs_ >= 0 && drewThisFrame_ && spentMs_ >= budgetMs_;
}

const TextImage* GlRenderer::Text(const std::string& text, const TextStyle& style) {
    if (const TextImage* held = text_.Cached(text, style)) return held;
    // A new text is laid out within the frame's budget too.
    if (OverBudget()) {
        ++deferred_;
        return nullptr;
    }
    const auto start = std::chrono::steady_clock::now();
    const TextImage* image = text_.Render(text, style);
    const double ms = MsSince(start);
    spentMs_ += ms;
    work_.textMs += ms;
    drewThisFrame_ = true;
    return image;
}

void GlRenderer::DrawNow(const Texture& texture) {
    const auto start = std::chrono::steady_clock::now();
    texture.Draw();
    const double ms = MsSince(start);
    spentMs_ += ms;
    work_.drawMs += ms;
    ++work_.draws;
    if (ms <= work_.slowestMs) return;
    work_.slowestMs = ms;
    work_.slowest = texture.name();
}

bool GlRenderer::Ready(const std::shared_ptr<const Texture>& texture, int& level) {
    if (!texture) return Warm(pass_, KindOf({1, 1}, TextureWrap::Clamp), false);
    // The GPU copy, when it still holds this picture.
    const GpuTexture* held = nullptr;
    if (auto it = textures_.find(texture.get()); it != textures_.end() &&
                                                 it->second.owner.lock() == texture &&
                                                 it->second.version == texture->version())
        held = &it->second;
    bool upload = !held || held->level > level;
    // Growing on screen, a picture goes a level finer than it needs, so it
    // is not drawn again at every step.
    int use = !held ? level : upload ? std::max(0, level - 1) : held->level;
    // Uploads count against the budget as drawing does.
    if (upload && OverBudget()) {
        ++deferred_;
        if (!held) return false;
        upload = false;  // the coarser copy until there is time
        use = held->level;
    }
    if (!Warm(pass_, KindOf(LevelSize(texture->width(), texture->height(), use), texture->wrap()),
              true))
        return false;
    level = use;
    if (!upload || texture->drawn()) return true;
    DrawNow(*texture);
    drewThisFrame_ = true;
    return true;
}

GLuint GlRenderer::TextureFor(const std::shared_ptr<const Texture>& texture, int level) {
    if (!texture) return white_;
    GpuTexture& entry = textures_[texture.get()];
    if (!entry.id) glGenTextures(1, &entry.id);
    entry.lastUsed = frame_;
    // A different owner at the same address is a new texture.
    if (entry.owner.lock() != texture || entry.version != texture->version() ||
        entry.level > level) {
        const auto start = std::chrono::steady_clock::now();
        glBindTexture(GL_TEXTURE_2D, entry.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        UploadWithMipmaps(texture->width(), texture->height(), texture->pixels(), mipScratch_,
                          level);
        const double ms = MsSince(start);
        spentMs_ += ms;
        work_.uploadMs += ms;
        ++work_.uploads;
        drewThisFrame_ = true;
        entry.level = level;
        entry.stamp = ++uploadCount_;
        Examine(*texture, entry);
        entry.bytes = 0;
        for (glm::ivec2 size = LevelSize(texture->width(), texture->height(), level);;
             size = glm::max(size / 2, glm::ivec2(1))) {
            entry.bytes += std::size_t(size.x) * std::size_t(size.y) * 4;
            if (size == glm::ivec2(1)) break;
        }
        const GLint wrap = texture->wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // Repeating surfaces (the lane's floor) fill much of the picture:
        // one mip level per pixel looks the same on their tiles and costs
        // software GL less than blending two.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        wrap == GL_REPEAT ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        entry.owner = texture;
        entry.version = texture->version();
        // Art that can draw itself again lives on the GPU alone.
        texture->Release();
    }
    return entry.id;
}

void GlRenderer::Count(const std::vector<Vertex>& vertices, const glm::mat4& mvp, bool blended,
                       bool item) {
    const glm::vec2 size(viewport_);
    // A retained frame counts only what it draws again.
    const glm::vec2 lo = replaying_ ? glm::vec2(clip_.x, clip_.y) : glm::vec2(0);
    const glm::vec2 hi = replaying_ ? glm::vec2(clip_.z, clip_.w) : size;
    double pixels = 0;
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const glm::vec4 clip[3] = {mvp * glm::vec4(vertices[i].position, 1.0f),
                                   mvp * glm::vec4(vertices[i + 1].position, 1.0f),
                                   mvp * glm::vec4(vertices[i + 2].position, 1.0f)};
        pixels += CoveredPixels(clip, size, lo, hi);
    }
    if (item) {
        if (pixels >= 0.9 * double(size.x) * double(size.y)) ++fill_.layers;
        return;
    }
    fill_.pixels += pixels;
    if (blended) fill_.blendedPixels += pixels;
}

void GlRenderer::Draw(const std::vector<Vertex>& vertices, GLuint texture, const glm::mat4& mvp) {
    if (vertices.empty()) return;
    if (counting_) Count(vertices, mvp, blending_, false);
    if (texture == white_) {  // white times the colour is the colour
        glUseProgram(flatProgram_);
        glUniformMatrix4fv(flatMvpLocation_, 1, GL_FALSE, glm::value_ptr(mvp));
    } else {
        glUseProgram(program_);
        glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniform1i(samplerLocation_, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    ++drawCalls_;
}

// Both passes share one batch, and clearing keeps its memory for the next use. The last pass must
// have drawn its vertices by now, or they are lost.
GlRenderer::Batch& GlRenderer::StartBatch() {
    batch_.vertices.clear();
    batch_.texture = 0;
    return batch_;
}

// Counts the copies in textures_ with their mip levels; the white texel is not among them.
std::size_t GlRenderer::uploadedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [texture, entry] : textures_) bytes += entry.bytes;
    return bytes;
}

bool GlRenderer::AddToBatch(Batch& batch, const std::vector<Vertex>& vertices,
                            const std::shared_ptr<const Texture>& texture, const glm::mat4& mvp,
                            bool sizedByScreen, const Camera* backdropOf) {
    int level = sizedByScreen && texture ? ScreenLevel(vertices, mvp, *texture) : 0;
    if (!Ready(texture, level)) return false;
    if (vertices.empty()) return false;
    GLuint id = TextureFor(texture, level);
    const std::vector<Vertex>* draw = &vertices;
    // A picture that is a vertical gradient is drawn from vertex colours.
    if (const GpuTexture* held = texture ? HeldCopy(*texture) : nullptr;
        held && !held->gradient.empty() && BandGradient(vertices, held->gradient, bands_)) {
        draw = &bands_;
        id = white_;
    }
    if (backdropOf) {
        const glm::vec3 eye = backdropOf->transform().position();
        const glm::vec3 forward = backdropOf->transform().forward();
        const float near = backdropOf->nearClipPlane();
        for (std::size_t i = 0; i + 2 < occluders_.size(); i += 3) {
            const glm::vec3 occluder[3] = {occluders_[i], occluders_[i + 1], occluders_[i + 2]};
            std::vector<Vertex>& cut = draw == &cut_[0] ? cut_[1] : cut_[0];
            cut.clear();
            mesh::CutBehind(*draw, eye, forward, near, occluder, cut);
            draw = &cut;
        }
        if (draw->empty()) return true;
    }
    if (recording_) {
        Keep(pass_, *draw, id, texture ? textures_[texture.get()].stamp : 0, mvp);
        return true;
    }
    if (counting_) Count(*draw, mvp, blending_, true);
    if (id != batch.texture && !batch.vertices.empty()) {
        Draw(batch.vertices, batch.texture, mvp);
        batch.vertices.clear();
    }
    batch.texture = id;
    batch.vertices.insert(batch.vertices.end(), draw->begin(), draw->end());
    return true;
}

void GlRenderer::AddOccluders(const std::vector<Vertex>& vertices, const glm::mat4& mvp) {
    if (!hasBackdrop_) return;  // nothing to cut behind them
    const glm::vec2 size(viewport_);
    const double large = double(size.x) * double(size.y) / 16.0;
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const glm::vec4 clip[3] = {mvp * glm::vec4(vertices[i].position, 1.0f),
                                   mvp * glm::vec4(vertices[i + 1].position, 1.0f),
                                   mvp * glm::vec4(vertices[i + 2].position, 1.0f)};
        if (CoveredPixels(clip, size, glm::vec2(0), size) < large) continue;
        occluders_.insert(occluders_.end(), {vertices[i].position, vertices[i + 1].position,
                                             vertices[i + 2].position});
    }
}

bool GlRenderer::AppendRenderer(const Renderer& r, const Camera& camera, std::vector<Vertex>& out,
                                std::shared_ptr<const Texture>& texture) {
    const Material& m = r.material();
    const glm::mat4 model = r.transform().localToWorldMatrix();
    if (auto* box = ComponentCast<const MeshRenderer>(&r)) {
        texture = m.texture;
        if (box->shape() == MeshShape::Box) {
            // A box nothing shows through loses the faces turned away from the
            // eye, drawn with depth or (until that draw state is ready) blended.
            const bool solid = m.color.a >= 1.0f && (!texture || OpaqueCopy(*texture));
            const glm::vec3 eye = camera.transform().position();
            mesh::Box(model, box->center(), box->size(), Vec(m.color), m.textureScale,
                      m.textureOffset, out, solid ? &eye : nullptr);
        } else {
            mesh::Quad(model, box->center(), glm::vec2(box->size()), Vec(m.color), m.textureScale,
                       m.textureOffset, out);
        }
    } else if (auto* sprite = ComponentCast<const SpriteRenderer>(&r)) {
        const SpritePtr& s = sprite->sprite();
        if (!s || !s->texture()) return false;
        texture = s->texture();
        const glm::vec2 size = s->boundsSize();
        const glm::vec2 min = -s->pivot() * size;
        const PixelRect& px = s->rect();
        const float w = float(texture->width()), h = float(texture->height());
        glm::vec4 uv(px.x / w, px.y / h, (px.x + px.width) / w, (px.y + px.height) / h);
        if (sprite->flipX()) std::swap(uv.x, uv.z);
        if (sprite->flipY()) std::swap(uv.y, uv.w);
        mesh::Rect(model, min, min + size, uv, Vec(sprite->color()) * Vec(m.color), out);
        return true;
    } else if (auto* line = ComponentCast<const LineRenderer>(&r)) {
        std::vector<glm::vec3> points;
        for (int i = 0; i < line->positionCount(); ++i) points.push_back(line->WorldPosition(i));
        texture = m.texture;
        const std::size_t first = out.size();
        mesh::Strip(points, camera.transform().position(), line->startWidth(), line->endWidth(),
                    Vec(line->startColor()) * Vec(m.color), Vec(line->endColor()) * Vec(m.color),
                    out);
        // The material's texture rectangle, in the same v-up terms as meshes.
        for (std::size_t i = first; i < out.size(); ++i) {
            const glm::vec2 v =
                glm::vec2(out[i].uv.x, 1.0f - out[i].uv.y) * m.textureScale + m.textureOffset;
            out[i].uv = {v.x, 1.0f - v.y};
        }
    } else if (auto* label = ComponentCast<const TextMesh>(&r)) {
        const TextStyle style{
            .pixelSize = kLabelPixels,
            .bold = label->bold(),
            .lineAlign = label->alignment() == TextAlignment::Left    ? 0
                         : label->alignment() == TextAlignment::Right ? 2
                                                                      : 1,
            .color = label->color(),
            .outline = label->outlineColor(),
        };
        const TextImage* image = Text(label->text(), style);
        if (!image) return false;
        texture = image->texture;
        const float scale = label->fontSize() / image->lineHeight;
        const glm::vec2 size(float(texture->width()) * scale, float(texture->height()) * scale);
        const float left = label->alignment() == TextAlignment::Left    ? 0.0f
                           : label->alignment() == TextAlignment::Right ? -size.x
                                                                        : -size.x * 0.5f;
        const glm::vec4 tint =
            style.hasOutline() ? glm::vec4(1, 1, 1, label->color().a) : Vec(label->color());
        mesh::Rect(model, {left, -size.y * 0.5f}, {left + size.x, size.y * 0.5f}, {0, 0, 1, 1},
                   tint * Vec(m.color), out);
        return true;
    }
    return false;
}

void GlRenderer::Classify(const Camera& camera) {
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 forward = camera.transform().forward();
    opaque_.clear();
    opaqueTextured_.clear();
    seeThrough_.clear();
    hasBackdrop_ = false;
    const auto& all = Renderer::All();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Renderer* r = all[i];
        if (!r->isActiveAndEnabled()) continue;
        const Material& m = r->material();
        if (ComponentCast<const MeshRenderer>(r) && m.color.a >= 1.0f) {
            if (!m.texture) {
                std::shared_ptr<const Texture> unused;
                AppendRenderer(*r, camera, opaque_, unused);
                continue;
            }
            // Its draw state is tried out here, under the clear; until it is
            // ready the mesh is drawn blended.
            if (OpaqueCopy(*m.texture) &&
                Warm(Pass::Opaque,
                     KindOf({m.texture->width(), m.texture->height()}, m.texture->wrap()), true)) {
                opaqueTextured_.push_back(r);
                continue;
            }
        }
        seeThrough_.push_back({r, DrawKeyOf(*r, eye, forward)});
        hasBackdrop_ = hasBackdrop_ || seeThrough_.back().key.order < 0;
    }
}

void GlRenderer::RenderScene(const Camera* camera, int width, int height) {
    if (!program_) return;
    fill_ = {};  // a frame starts with its scene
    glViewport(origin_.x, origin_.y, width, height);
    viewport_ = {std::max(width, 1), std::max(height, 1)};
    const Color bg = camera ? camera->backgroundColor() : Color::Black();
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // The opaque pass is warmed here, under the clear; without it the boxes
    // wait for a later frame.
    const bool opaqueReady = !camera || Warm(Pass::Opaque, 0, false);
    if (camera) Classify(*camera);
    if (recording_) {
        frameNow_.clear = bg;  // cleared when it is replayed
    } else {
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        // The clear stays inside the picture; the border is ClearBorder's.
        glEnable(GL_SCISSOR_TEST);
        glScissor(origin_.x, origin_.y, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    if (counting_ && !recording_) {
        ++fill_.layers;
        fill_.pixels += double(viewport_.x) * double(viewport_.y);
    }
    if (!camera) return;
    const glm::mat4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
    std::vector<Vertex>& opaque = opaque_;
    std::vector<Item>& seeThrough = seeThrough_;
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    blending_ = false;
    pass_ = Pass::Opaque;
    occluders_.clear();
    if (opaqueReady) {
        if (recording_)
            Keep(Pass::Opaque, opaque, white_, 0, viewProjection);
        else
            Draw(opaque, white_, viewProjection);
        AddOccluders(opaque, viewProjection);
    }
    // Textured meshes nothing shows through are opaque too.
    Batch& solid = StartBatch();
    for (const Renderer* r : opaqueTextured_) {
        std::vector<Vertex>& vertices = itemVertices_;
        vertices.clear();
        std::shared_ptr<const Texture> texture;
        AppendRenderer(*r, *camera, vertices, texture);
        if (AddToBatch(solid, vertices, texture, viewProjection, false))
            AddOccluders(vertices, viewProjection);
    }
    Draw(solid.vertices, solid.texture, viewProjection);

    // Labels last, then sorting order, then far to near; ties keep creation order.
    std::stable_sort(seeThrough.begin(), seeThrough.end(),
                     [](const Item& a, const Item& b) { return DrawsBefore(a.key, b.key); });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    blending_ = true;
    pass_ = Pass::Scene;
    Batch& batch = StartBatch();
    std::vector<Vertex>& vertices = itemVertices_;
    for (const Item& item : seeThrough) {
        vertices.clear();
        std::shared_ptr<const Texture> texture;
        const bool sized = AppendRenderer(*item.renderer, *camera, vertices, texture);
        // A backdrop (sorted below zero) is behind the whole scene: left out
        // where a large opaque surface covers it, it costs no fill there.
        AddToBatch(batch, vertices, texture, viewProjection, sized,
                   item.key.order < 0 ? camera : nullptr);
    }
    Draw(batch.vertices, batch.texture, viewProjection);
    glDepthMask(GL_TRUE);
}

void GlRenderer::RenderInterface(const std::vector<ui::DrawItem>& items, int width, int height) {
    if (!program_ || items.empty()) return;
    glViewport(origin_.x, origin_.y, width, height);
    viewport_ = {std::max(width, 1), std::max(height, 1)};
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const glm::mat4 mvp = glm::ortho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f);
    const glm::mat4 identity(1.0f);
    blending_ = true;
    pass_ = Pass::Interface;
    Batch& batch = StartBatch();
    std::vector<Vertex>& vertices = itemVertices_;
    for (const ui::DrawItem& item : items) {
        vertices.clear();
        std::shared_ptr<const Texture> texture;
        if (item.kind == ui::DrawItem::Kind::Quad) {
            texture = item.texture;
            // v up in the item; t down in GL's copy of the picture.
            const glm::vec4 uv(item.uvMin.x, 1.0f - item.uvMax.y, item.uvMax.x,
                               1.0f - item.uvMin.y);
            mesh::Rect(identity, item.position, item.position + item.size, uv, Vec(item.color),
                       vertices);
        } else {
            const int column = int(item.align) % 3;
            const TextStyle style{.pixelSize = std::max(1, int(std::lround(item.fontSize))),
                                  .lineAlign = column};
            const TextImage* image = Text(item.text, style);
            if (!image) continue;
            texture = image->texture;
            const glm::vec2 size(texture->width(), texture->height());
            const int row = int(item.align) / 3;  // 0 upper, 1 middle, 2 lower
            glm::vec2 at = item.position;
            at.x += column == 0   ? 0.0f
                    : column == 1 ? (item.size.x - size.x) * 0.5f
                                  : item.size.x - size.x;
            at.y += row == 2   ? 0.0f
                    : row == 1 ? (item.size.y - size.y) * 0.5f
                               : item.size.y - size.y;
            // Whole pixels keep glyphs sharp.
            at = glm::floor(at + 0.5f);
            mesh::Rect(identity, at, at + size, {0, 0, 1, 1}, Vec(item.color), vertices);
        }
        AddToBatch(batch, vertices, texture, mvp, item.kind == ui::DrawItem::Kind::Quad);
    }
    Draw(batch.vertices, batch.texture, mvp);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::RenderFrame(int width, int height, const std::vector<ui::DrawItem>& interfaceItems,
                             const std::function<void()>& afterScene) {
    drawCalls_ = 0;
    if (retained_ && program_) {
        RenderRetained(width, height, interfaceItems, afterScene);
        return;
    }
    changed_ = true;
    RenderScene(Camera::main(), width, height);
    if (afterScene) afterScene();
    RenderInterface(interfaceItems, width, height);
    CheckGlErrors("drawing a frame");
}

void GlRenderer::SetRetained(bool on) {
    retained_ = on;
    keptFresh_ = false;
    invalid_ = true;
    changed_ = true;
    frameLast_ = {};
}

void GlRenderer::KeepPictureSize(int width, int height) {
    if (!keptFbo_[0]) {
        glGenFramebuffers(2, keptFbo_);
        glGenTextures(2, keptTex_);
    }
    if (pictureSize_ == glm::ivec2(width, height)) return;
    pictureSize_ = {width, height};
    invalid_ = true;
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, keptTex_[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, keptFbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, keptTex_[i], 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error(
                "GlRenderer: no framebuffer to keep the picture in; every frame is drawn whole");
            retained_ = false;
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::CopyPicture(GLuint from, GLuint to, glm::ivec4 rect) {
    const glm::ivec4 r = rect + glm::ivec4(origin_, origin_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(r.x, r.y, r.z, r.w, r.x, r.y, r.z, r.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

glm::ivec4 GlRenderer::BoxOf(const Vertex* vertices, std::size_t count,
                             const glm::mat4& mvp) const {
    const glm::ivec4 whole(0, 0, viewport_.x, viewport_.y);
    glm::vec2 lo(std::numeric_limits<float>::infinity()), hi(-lo);
    const glm::vec2 half = glm::vec2(viewport_) * 0.5f;
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec4 clip = mvp * glm::vec4(vertices[i].position, 1.0f);
        if (clip.w < 1e-4f) return whole;  // reaches behind the eye
        const glm::vec2 p = (glm::vec2(clip) / clip.w + 1.0f) * half;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    if (!(lo.x <= hi.x && lo.y <= hi.y)) return whole;  // not finite
    lo = glm::clamp(glm::floor(lo) - 1.0f, glm::vec2(-1.0f), glm::vec2(viewport_) + 1.0f);
    hi = glm::clamp(glm::ceil(hi) + 1.0f, glm::vec2(-1.0f), glm::vec2(viewport_) + 1.0f);
    return glm::clamp(glm::ivec4(int(lo.x), int(lo.y), int(hi.x), int(hi.y)), glm::ivec4(0),
                      glm::ivec4(viewport_, viewport_));
}

void GlRenderer::Keep(Pass pass, const std::vector<Vertex>& vertices, GLuint texture,
                      std::uint64_t stamp, const glm::mat4& mvp) {
    if (vertices.empty()) return;
    Frame& f = frameNow_;
    const std::size_t first = f.vertices.size();
    f.vertices.insert(f.vertices.end(), vertices.begin(), vertices.end());
    f.records.push_back({pass, texture, stamp, mvp, first, vertices.size(),
                         BoxOf(vertices.data(), vertices.size(), mvp)});
}

namespace {
glm::ivec4 Union(glm::ivec4 a, glm::ivec4 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}
bool Overlap(glm::ivec4 a, glm::ivec4 b) {
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
}
double Area(glm::ivec4 a) {
    return double(std::max(0, a.z - a.x)) * double(std::max(0, a.w - a.y));
}
// Adds `box` to the rectangles, joining any it overlaps or nearly fills a
// common bound with, so a few separate changes stay a few small rectangles.
void AddDamage(std::vector<glm::ivec4>& rects, glm::ivec4 box) {
    if (box.x >= box.z || box.y >= box.w) return;
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const glm::ivec4 u = Union(rects[i], box);
            if (!Overlap(rects[i], box) && Area(u) > (Area(rects[i]) + Area(box)) * 1.25 + 4096.0)
                continue;
            box = u;
            rects[i] = rects.back();
            rects.pop_back();
            joined = true;
            break;
        }
    }
    rects.push_back(box);
    // Past a handful, one bound: each rectangle costs a pass over the frame.
    constexpr std::size_t kMostRects = 6;
    if (rects.size() > kMostRects) {
        glm::ivec4 all = rects[0];
        for (const glm::ivec4& r : rects) all = Union(all, r);
        rects.assign(1, all);
    }
}
}  // namespace

void GlRenderer::FindDamage() {
    damage_.clear();
    sceneDamage_.clear();
    const Frame &now = frameNow_, &last = frameLast_;
    if (now.size != last.size || now.origin != last.origin || !(now.clear == last.clear)) {
        damage_.push_back({0, 0, now.size.x, now.size.y});
        sceneDamage_ = damage_;
        return;
    }
    auto same = [&](const Record& a, const Record& b) {
        return a.pass == b.pass && a.texture == b.texture && a.stamp == b.stamp &&
               a.count == b.count && a.mvp == b.mvp &&
               std::memcmp(&now.vertices[a.first], &last.vertices[b.first],
                           a.count * sizeof(Vertex)) == 0;
    };
    // The scene and the interface are matched apart, so a scene that gains
    // an item does not shift every interface item against its last place.
    auto compare = [&](std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1,
                       std::vector<glm::ivec4>& into) {
        for (std::size_t i = 0; a0 + i < a1 || b0 + i < b1; ++i) {
            const Record* a = a0 + i < a1 ? &now.records[a0 + i] : nullptr;
            const Record* b = b0 + i < b1 ? &last.records[b0 + i] : nullptr;
            if (a && b && same(*a, *b)) continue;
            if (a) AddDamage(into, a->box);
            if (b) AddDamage(into, b->box);
        }
    };
    compare(0, now.sceneRecords, 0, last.sceneRecords, sceneDamage_);
    // The interface is drawn again wherever the scene was, and where it changed.
    damage_ = sceneDamage_;
    compare(now.sceneRecords, now.records.size(), last.sceneRecords, last.records.size(), damage_);
}

void GlRenderer::Replay(std::size_t from, std::size_t to, glm::ivec4 damage) {
    const Frame& f = frameNow_;
    std::vector<Vertex>& batch = batch_.vertices;
    batch.clear();
    const Record* open = nullptr;  // the record the batch's state and texture are from
    auto flush = [&] {
        if (!open || batch.empty()) return;
        const bool blend = open->pass != Pass::Opaque;
        blending_ = blend;
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        if (open->pass == Pass::Interface) {
            glDisable(GL_DEPTH_TEST);
        } else {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        }
        glDepthMask(open->pass == Pass::Opaque ? GL_TRUE : GL_FALSE);
        Draw(batch, open->texture, open->mvp);
        batch.clear();
    };
    for (std::size_t i = from; i < to; ++i) {
        const Record& r = f.records[i];
        if (!Overlap(r.box, damage)) continue;  // nothing of it is drawn again
        if (open && (r.pass != open->pass || r.texture != open->texture || r.mvp != open->mvp))
            flush();
        const auto begin = f.vertices.begin() + std::ptrdiff_t(r.first);
        const std::vector<Vertex> mine(begin, begin + std::ptrdiff_t(r.count));
        if (counting_) Count(mine, r.mvp, r.pass != Pass::Opaque, true);
        batch.insert(batch.end(), begin, begin + std::ptrdiff_t(r.count));
        open = &r;
    }
    flush();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::RenderRetained(int width, int height,
                                const std::vector<ui::DrawItem>& interfaceItems,
                                const std::function<void()>& afterScene) {
    // Drawn where it is shown, in the window's own framebuffer, so every
    // pixel comes out as a frame drawn whole would have it; a copy of the
    // picture is kept between frames, the part not drawn again comes from it.
    KeepPictureSize(origin_.x + width, origin_.y + height);
    if (!retained_) {  // nowhere to keep it: drawn whole
        RenderFrame(width, height, interfaceItems, afterScene);
        return;
    }
    frameNow_.records.clear();
    frameNow_.vertices.clear();
    frameNow_.size = {width, height};
    frameNow_.origin = origin_;
    const int warms = work_.warms;
    recording_ = true;
    RenderScene(Camera::main(), width, height);
    frameNow_.sceneRecords = frameNow_.records.size();
    RenderInterface(interfaceItems, width, height);
    recording_ = false;
    // A draw state tried out drew into the picture; the blur, when due, must
    // read a scene without the last frame's interface over it.
    if (work_.warms != warms || (afterScene && borderShown_ && blurAge_ <= 0)) invalid_ = true;
    const glm::ivec4 whole(0, 0, width, height);
    if (invalid_)
        damage_.assign(1, whole);
    else
        FindDamage();
    invalid_ = false;
    changed_ = !damage_.empty();
    if (!changed_) return;
    bool partial = damage_.size() > 1 || damage_[0] != whole;
    // Less changed, but the copies to draw over are stale: this one whole, kept.
    const bool settling = partial && !keptFresh_;
    if (settling) partial = false;
    if (!partial) {
        damage_.assign(1, whole);
        sceneDamage_ = damage_;
    }
    GLuint& picture = keptFbo_[0];
    GLuint& scene = keptFbo_[1];  // the picture before the interface went over it
    if (partial) CopyPicture(picture, 0, whole);
    glViewport(origin_.x, origin_.y, width, height);
    viewport_ = {std::max(width, 1), std::max(height, 1)};
    // Each rectangle is drawn again from the frame's first item (the scene
    // from its clear): what ends up inside it is what a whole frame would
    // leave there. The rectangles of a pass never overlap.
    auto pass = [&](const std::vector<glm::ivec4>& rects, std::size_t from, std::size_t to,
                    bool scenePass) {
        glEnable(GL_SCISSOR_TEST);
        replaying_ = true;
        for (const glm::ivec4& d : rects) {
            glScissor(origin_.x + d.x, origin_.y + d.y, d.z - d.x, d.w - d.y);
            clip_ = d;
            if (scenePass) {
                const Color bg = frameNow_.clear;
                glDepthMask(GL_TRUE);
                glClearColor(bg.r, bg.g, bg.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                if (counting_) {
                    if (Area(d) >= 0.9 * Area(whole)) ++fill_.layers;
                    fill_.pixels += Area(d);
                }
            }
            Replay(from, to, d);
        }
        replaying_ = false;
        glDisable(GL_SCISSOR_TEST);
    };
    pass(sceneDamage_, 0, frameNow_.sceneRecords, true);
    if (afterScene) afterScene();
    // While frame after frame is drawn whole (the camera moving), keeping
    // copies is work thrown away; the first frame that changes less after
    // such a run is drawn whole once more instead.
    wholeStreak_ = partial || settling ? 0 : wholeStreak_ + 1;
    keptFresh_ = wholeStreak_ <= 2;
    if (keptFresh_)
        for (const glm::ivec4& d : sceneDamage_) CopyPicture(0, scene, d);
    // Where only the interface changed, the scene beneath comes from its copy.
    if (partial)
        for (const glm::ivec4& d : damage_) CopyPicture(scene, 0, d);
    glViewport(origin_.x, origin_.y, width, height);
    viewport_ = {std::max(width, 1), std::max(height, 1)};
    pass(damage_, frameNow_.sceneRecords, frameNow_.records.size(), false);
    if (keptFresh_)
        for (const glm::ivec4& d : damage_) CopyPicture(0, picture, d);
    std::swap(frameNow_, frameLast_);
    CheckGlErrors("drawing a retained frame");
}

// Clears the whole target, picture area included, so it has to run before the scene is drawn. A
// viewport does not limit glClear, but a scissor box does, hence the disable.
void GlRenderer::ClearBorder(int fullWidth, int fullHeight, Color color) {
    if (!program_) return;
    glViewport(0, 0, fullWidth, fullHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

namespace {
// The blur's two steps: a picture shrunk this far and blown up again keeps
// only its broad colours.
constexpr int kBlurSize[2][2] = {{72, 128}, {18, 32}};
// Frames between two fresh takes of the blur.
constexpr int kBlurEvery = 10;
}  // namespace

void GlRenderer::FillBorderWithBlur(int fullWidth, int fullHeight, int x, int y, int width,
                                    int height, Color dim, float skipBottom) {
    borderShown_ = false;
    if (!program_ || width <= 0 || height <= 0) return;
    if (width >= fullWidth && height >= fullHeight) return;  // no border
    borderShown_ = true;
    if (!blurFbo_[0]) {
        glGenFramebuffers(2, blurFbo_);
        glGenTextures(2, blurTex_);
        for (int i = 0; i < 2; ++i) {
            glBindTexture(GL_TEXTURE_2D, blurTex_[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kBlurSize[i][0], kBlurSize[i][1], 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_[i]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blurTex_[i],
                                   0);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glDisable(GL_SCISSOR_TEST);
    // Shrink the picture (less its banner) in two steps; reading the frame
    // back stalls a software GL, and a blur this coarse changes slowly, so
    // it is taken anew only every few frames.
    if (blurAge_ <= 0) {
        blurAge_ = kBlurEvery;
        const int srcY = y + int(float(height) * std::clamp(skipBottom, 0.0f, 0.5f));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, blurFbo_[0]);
        glBlitFramebuffer(x, srcY, x + width, y + height, 0, 0, kBlurSize[0][0], kBlurSize[0][1],
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, blurFbo_[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, blurFbo_[1]);
        glBlitFramebuffer(0, 0, kBlurSize[0][0], kBlurSize[0][1], 0, 0, kBlurSize[1][0],
                          kBlurSize[1][1], GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // Dimmed once here, so the picture stays what the eye goes to.
        glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_[1]);
        ui::DrawItem shade;
        shade.size = {float(kBlurSize[1][0]), float(kBlurSize[1][1])};
        shade.color = dim;
        const glm::ivec2 origin = origin_;
        origin_ = {0, 0};
        RenderInterface({shade}, kBlurSize[1][0], kBlurSize[1][1]);
        origin_ = origin;
    }
    --blurAge_;
    // Blow it up to cover the framebuffer, centred, into each border strip.
    const float scale =
        std::max(float(fullWidth) / float(width), float(fullHeight) / float(height));
    const float coverW = float(width) * scale, coverH = float(height) * scale;
    const float coverX = (float(fullWidth) - coverW) * 0.5f;
    const float coverY = (float(fullHeight) - coverH) * 0.5f;
    const float sw = float(kBlurSize[1][0]), sh = float(kBlurSize[1][1]);
    struct Strip {
        int x0, y0, x1, y1;
    };
    const Strip strips[4] = {{0, 0, x, fullHeight},
                             {x + width, 0, fullWidth, fullHeight},
                             {x, 0, x + width, y},
                             {x, y + height, x + width, fullHeight}};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, blurFbo_[1]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    for (const Strip& st : strips) {
        if (st.x1 <= st.x0 || st.y1 <= st.y0) continue;
        auto u = [&](int px) { return int(std::lround((float(px) - coverX) / coverW * sw)); };
        auto v = [&](int py) { return int(std::lround((float(py) - coverY) / coverH * sh)); };
        int u0 = u(st.x0), u1 = u(st.x1), v0 = v(st.y0), v1 = v(st.y1);
        if (u1 <= u0) u1 = u0 + 1;
        if (v1 <= v0) v1 = v0 + 1;
        glBlitFramebuffer(u0, v0, u1, v1, st.x0, st.y0, st.x1, st.y1, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CheckGlErrors("filling the border");
}

// Reads from the target's bottom-left corner, whatever origin_ is, and turns the rows over to run
// from the top down. Before Init has made a program it returns the new image unread.
std::shared_ptr<Texture> GlRenderer::ReadPixels(int width, int height) {
    auto image = std::make_shared<Texture>(width, height, "screenshot");
    if (!program_) return image;
    glFinish();
    std::vector<std::uint8_t> rows(std::size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    CheckGlErrors("reading the frame");
    auto& pixels = image->MutablePixels();
    const std::size_t stride = std::size_t(width) * 4;
    // GL's row 0 is the bottom one.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + std::size_t(height - 1 - y) * stride, stride,
                    pixels.data() + std::size_t(y) * stride);
    // Alpha left by drawing would make parts of the saved image see-through.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return image;
}

void GlRenderer::EndFrame() {
    text_.EndFrame();
    // Time left in the frame goes to art that was asked for ahead of need:
    // drawn now, it is ready when its screen first shows it, and uploaded
    // then, at the detail that screen shows it with. Not in the first frame,
    // which goes on screen at once.
    while (program_ && frame_ > 0 && budgetMs_ >= 0 && spentMs_ < budgetMs_) {
        const TexturePtr next = EarlyDraws::Next();
        if (!next) break;
        DrawNow(*next);
    }
    workLast_ = work_;
    work_ = {};
    ++frame_;
    bool busy = spentMs_ > 0 || deferred_ > 0;
    spentMs_ = 0;
    drewThisFrame_ = false;
    deferredLast_ = deferred_;
    deferred_ = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired() || frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
            busy = true;
        } else {
            ++it;
        }
    }
    // Drawing, uploads and shader compiles leave the allocator holding
    // megabytes it freed, and the software GL's compiler code resident; give
    // both back on the first quiet frame after.
    if (busy) {
        settling_ = true;
    } else if (settling_) {
        settling_ = false;
        platform::ReturnFreeMemory();
        platform::ReleaseCompilerCode();
    }
}

}  // namespace engine::gl
