#pragma once
// Draws the scene's renderers from a camera, then the interface, with one
// small shader. Opaque meshes first with depth writes (untextured, or with a
// texture nothing shows through), then everything see-through (sprites,
// lines, labels, tinted meshes) back to front, then the interface in screen
// pixels. A backdrop (a renderer sorted below zero) stands behind the whole
// scene and is left out where a large opaque surface covers it. Needs a
// current GL 3.3 context.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/gl/Gl.h"
#include "engine/gl/TextRaster.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/DrawList.h"

namespace engine::gl {

struct Vertex {
    glm::vec3 position;
    glm::vec2 uv;  // GL texture space: t = 0 is the picture's top row
    glm::vec4 color;
};

// A picture whose every row is one colour, as colours at texture rows t
// (0 at the top edge, 1 at the bottom), straight between them within a
// colour level; empty when it is not one or needs too many stops.
struct GradientStop {
    float t;
    glm::vec4 color;
};
std::vector<GradientStop> VerticalGradient(int width, int height,
                                           const std::vector<std::uint8_t>& rgba);
// A rectangle from mesh::Rect over a gradient picture as bands with the
// gradient in their vertex colours; false (out untouched) when `quad` is not
// such a rectangle.
bool BandGradient(const std::vector<Vertex>& quad, const std::vector<GradientStop>& stops,
                  std::vector<Vertex>& out);

// Compiles and links a program from a vertex and a fragment shader source
// (each follows kShaderHeader) in the current context; 0, logged, when one
// does not compile or they do not link. `retrievable` keeps it readable as a
// binary (glGetProgramBinary).
GLuint LinkProgram(const char* vertex, const char* fragment, bool retrievable = false);

// Brightness of a box face by its world normal: tops full, fronts a little
// darker, sides and bottoms darker still, so boxes read as solid.
float FaceShade(glm::vec3 worldNormal);

class GlRenderer {
  public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Makes the renderer's program in the current context from its two
    // shader sources (each follows kShaderHeader); 0 when it could not. A
    // window may link it elsewhere and hand it over (Window::LinkAside).
    using ProgramLinker = std::function<GLuint(const char* vertex, const char* fragment)>;
    // Compiles the shader (through `link` when given, in place when that
    // gives nothing) and makes the buffers; false (logged) when the current
    // context cannot run them.
    bool Init(const ProgramLinker& link = nullptr);
    // True once Init has succeeded; drawing calls do nothing before.
    bool ready() const { return program_ != 0; }

    // The whole frame into a width x height viewport: the main camera's view
    // (black without one), then the interface items on top, in order.
    void RenderFrame(int width, int height, const std::vector<ui::DrawItem>& interfaceItems,
                     const std::function<void()>& afterScene = nullptr);
    // Retained drawing: RenderFrame draws again only where something drawn
    // differs from the frame before, over a copy of the last picture kept
    // between frames (the rest keeps the same pixels). Off (every frame drawn
    // whole) by default; the desktop window turns it on.
    void SetRetained(bool on);
    // The next retained RenderFrame draws the whole picture (an expose, a
    // screenshot).
    void Invalidate() { invalid_ = true; }
    // False when the last RenderFrame found nothing to draw: its picture is
    // the one shown before, and nothing was drawn or copied (retained only).
    bool frameChanged() const { return changed_; }
    // Where the picture's bottom-left corner sits in the framebuffer; the
    // width x height of the calls above is the picture's size.
    void SetPictureOrigin(int x, int y) { origin_ = {x, y}; }
    // Fills the whole framebuffer with the plain border colour.
    void ClearBorder(int fullWidth, int fullHeight, Color color);
    // Fills the border around the picture already drawn at (x, y, width,
    // height) with a heavily blurred copy of it, scaled to cover the whole
    // framebuffer and dimmed by `dim`: the scene's backdrop carries on past
    // its edges. The picture's bottom `skipBottom` fraction (the banner) is
    // left out of the copy.
    void FillBorderWithBlur(int fullWidth, int fullHeight, int x, int y, int width, int height,
                            Color dim, float skipBottom);
    // Clears to the camera's background and draws every active renderer.
    void RenderScene(const Camera* camera, int width, int height);
    // Screen-pixel items (origin bottom-left), in order, over whatever is drawn.
    void RenderInterface(const std::vector<ui::DrawItem>& items, int width, int height);
    // The current framebuffer as an opaque texture, row 0 at the top.
    std::shared_ptr<Texture> ReadPixels(int width, int height);
    // Spends what is left of the frame's draw budget on EarlyDraws, then
    // drops GPU copies of textures nobody holds any more or that went unused
    // for kKeepFrames frames, and stale text.
    void EndFrame();

    // Textures that draw themselves on first use (procedural art) are drawn
    // within this many milliseconds of each frame; one that does not fit is
    // left out of the frame and drawn in a later one, so a screen full of new
    // art fills in over a few frames instead of stalling one. The first such
    // texture of a frame is always drawn. Negative: no limit (screenshots).
    void SetDrawBudget(double milliseconds) { budgetMs_ = milliseconds; }
    // Textures and draws left out of the last frame for want of time.
    int deferredTextures() const { return deferredLast_; }
    // Software GL compiles a shader variant the first time a combination of
    // draw state and texture kind is used, tens of milliseconds each. The
    // renderer tries each combination on a one-pixel quad within the same
    // budget, and leaves out of the frame what would need one that is not
    // ready once the budget is spent, so the compiles spread over frames.
    // True once every combination has been used.
    bool warm() const;
    static constexpr double kDefaultDrawBudgetMs = 12.0;
    // Sprites and interface pictures keep on the GPU only the mipmap levels
    // their size on screen samples: a picture drawn at a quarter of its
    // pixels holds a sixteenth of them. Drawn larger later, it is uploaded
    // again with finer levels (drawn again first when its pixels were
    // dropped, within the budget; until then the coarser copy is shown).
    // So do 3D labels; meshes and interface text keep every level.

    // Frames a GPU copy is kept without being drawn.
    static constexpr std::uint64_t kKeepFrames = 600;

    // The text cache labels and interface texts are drawn from.
    TextRaster& text() { return text_; }
    // GL draw calls of the last RenderFrame.
    int drawCalls() const { return drawCalls_; }
    // What a frame asked the rasteriser to fill, counted while SetCounting is
    // on (it costs a pass over the vertices): pixels covered by triangles
    // (clipped to the picture; the clear counts too), those of them drawn
    // with blending, and layers, the items covering at least nine tenths of
    // the picture, clears included.
    struct FillCounts {
        int layers = 0;
        double pixels = 0;
        double blendedPixels = 0;
    };
    void SetCounting(bool on) { counting_ = on; }
    // The counts of the frame drawn last (from its RenderScene on).
    const FillCounts& lastFill() const { return fill_; }
    // Where a frame's drawing time went (drawing art, uploading it, trying
    // draw states, laying out text), for --verbose's slow-frame lines.
    struct WorkTimes {
        double drawMs = 0, uploadMs = 0, warmMs = 0, textMs = 0;
        int draws = 0, uploads = 0, warms = 0;
        double slowestMs = 0;  // the longest single picture drawn
        std::string slowest;
    };
    const WorkTimes& lastWork() const { return workLast_; }
    // Textures with a GPU copy right now.
    std::size_t uploadedTextures() const { return textures_.size(); }
    // Bytes those copies hold, every mip level counted.
    std::size_t uploadedBytes() const;

    // 3D labels are rasterised at this pixel size, then scaled to fontSize.
    static constexpr int kLabelPixels = 64;

  private:
    glm::ivec2 origin_{0, 0};
    glm::ivec2 viewport_{1, 1};
    struct GpuTexture {
        GLuint id = 0;
        std::uint64_t version = 0;
        std::weak_ptr<const Texture> owner;
        std::uint64_t lastUsed = 0;
        int level = 0;  // the finest mip level held: the picture halved this many times
        std::size_t bytes = 0;
        std::uint64_t stamp = 0;             // which upload the copy holds, unique over the run
        bool opaque = false;                 // every texel fully opaque
        std::vector<GradientStop> gradient;  // when the picture is a vertical gradient
    };
    // What a new upload is: opaque, a gradient.
    static void Examine(const Texture& texture, GpuTexture& entry);
    // The copy held of the texture's current version, if any.
    const GpuTexture* HeldCopy(const Texture& texture) const;
    bool OpaqueCopy(const Texture& texture) const;
    // The draw states: opaque boxes, the see-through scene, the interface.
    enum class Pass { Opaque, Scene, Interface };
    // One thing a retained frame draws: vertices [first, first + count) of
    // the frame's store, in its pass's draw state, with one texture copy.
    struct Record {
        Pass pass;
        GLuint texture;
        std::uint64_t stamp;
        glm::mat4 mvp;
        std::size_t first, count;
        glm::ivec4 box;  // pixels it may touch: x0, y0, x1, y1 (exclusive)
    };
    struct Frame {
        std::vector<Record> records;
        std::vector<Vertex> vertices;
        std::size_t sceneRecords = 0;  // the rest are the interface's
        Color clear;
        glm::ivec2 size{0, 0}, origin{0, 0};
    };
    struct Item {  // one see-through renderer, for sorting
        const Renderer* renderer;
        SceneDrawKey key;
    };

    // Vertices waiting to be drawn with one texture.
    struct Batch {
        std::vector<Vertex> vertices;
        GLuint texture = 0;
    };

    // The texture's GPU copy, holding `level` or a finer one.
    GLuint TextureFor(const std::shared_ptr<const Texture>& texture, int level = 0);
    // True when the texture can be drawn this frame: already in memory or on
    // the GPU, or drawn now within the budget. `level` is the finest mip
    // level the draw needs; it comes back as the one to draw with.
    bool Ready(const std::shared_ptr<const Texture>& texture, int& level);
    // Draws the texture's pixels now, timed against the budget.
    void DrawNow(const Texture& texture);
    // True once this frame has drawn something and spent its budget.
    bool OverBudget() const;
    // The text's image: cached, or laid out now within the budget; null
    // when it must wait for a later frame.
    const TextImage* Text(const std::string& text, const TextStyle& style);
    // The coarsest mip level of `texture` that still gives these triangles,
    // as `mvp` puts them on screen, no fewer texels than pixels.
    int ScreenLevel(const std::vector<Vertex>& vertices, const glm::mat4& mvp,
                    const Texture& texture) const;
    void Draw(const std::vector<Vertex>& vertices, GLuint texture, const glm::mat4& mvp);
    // Adds what `vertices` cover under `mvp` to this frame's counts.
    void Count(const std::vector<Vertex>& vertices, const glm::mat4& mvp, bool blended, bool item);
    // The reused batch, emptied.
    Batch& StartBatch();
    // Keeps `vertices` for the retained frame being gathered.
    void Keep(Pass pass, const std::vector<Vertex>& vertices, GLuint texture, std::uint64_t stamp,
              const glm::mat4& mvp);
    // Pixels the vertices may touch under `mvp`, a pixel to spare.
    glm::ivec4 BoxOf(const Vertex* vertices, std::size_t count, const glm::mat4& mvp) const;
    // Where the gathered frame differs from the last one drawn, as a few
    // rectangles in damage_ (none: nowhere).
    void FindDamage();
    // Draws records [from, to) of the gathered frame inside `damage`.
    void Replay(std::size_t from, std::size_t to, glm::ivec4 damage);
    void RenderRetained(int width, int height, const std::vector<ui::DrawItem>& interfaceItems,
                        const std::function<void()>& afterScene);
    // The framebuffers the picture is kept in, made or resized to width x height.
    void KeepPictureSize(int width, int height);
    // Copies `rect` of the picture (its own pixels) between framebuffers (0: the window's).
    void CopyPicture(GLuint from, GLuint to, glm::ivec4 rect);
    // Draws what the batch holds when `texture` differs from its texture, then
    // adds `vertices` to it.
    static constexpr int kTextureKinds = 4;  // clamp or repeat, power-of-two sides or not
    static int KindOf(glm::ivec2 size, TextureWrap wrap);
    // True when the combination is ready, or was made ready now within the budget.
    // `textured` tells the opaque pass's two programs apart.
    bool Warm(Pass pass, int kind, bool textured);
    // Sorts the active renderers into opaque_, opaqueTextured_ and seeThrough_.
    void Classify(const Camera& camera);
    // Items whose texture or combination is not ready are left out (false).
    // `sizedByScreen`: the texture's detail may follow its size on screen.
    // A backdrop seen by `backdropOf` is left out behind the occluders.
    bool AddToBatch(Batch& batch, const std::vector<Vertex>& vertices,
                    const std::shared_ptr<const Texture>& texture, const glm::mat4& mvp,
                    bool sizedByScreen, const Camera* backdropOf = nullptr);
    // Keeps the triangles covering a sixteenth of the picture or more as
    // occluders of this frame's backdrops, when it has any.
    void AddOccluders(const std::vector<Vertex>& vertices, const glm::mat4& mvp);
    // True when the texture's detail may follow its size on screen (sprites
    // and labels).
    bool AppendRenderer(const Renderer& r, const Camera& camera, std::vector<Vertex>& out,
                        std::shared_ptr<const Texture>& texture);

    GLuint program_ = 0, flatProgram_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    // Two small framebuffers the border's blur is shrunk through.
    GLuint blurFbo_[2] = {0, 0}, blurTex_[2] = {0, 0};
    int blurAge_ = 0;  // frames the blur in blurTex_[1] may still be shown
    GLint mvpLocation_ = -1, samplerLocation_ = -1, flatMvpLocation_ = -1;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    // Frame buffers kept between frames so drawing does not allocate once warm.
    std::vector<Vertex> opaque_, itemVertices_, bands_;
    std::vector<Item> seeThrough_;
    std::vector<const Renderer*> opaqueTextured_;
    // Opaque triangles drawn this frame that backdrops are cut behind (world
    // positions, three at a time), and the cut's scratch lists.
    std::vector<glm::vec3> occluders_;
    bool hasBackdrop_ = false;  // this frame has one to cut
    std::vector<Vertex> cut_[2];
    Batch batch_;
    TextRaster text_;
    int drawCalls_ = 0;
    bool counting_ = false;
    bool blending_ = false;  // as last set for the draws that follow
    FillCounts fill_;
    WorkTimes work_, workLast_;
    std::uint64_t frame_ = 0;
    double budgetMs_ = kDefaultDrawBudgetMs;
    double spentMs_ = 0;
    bool drewThisFrame_ = false;
    int deferred_ = 0, deferredLast_ = 0;
    bool settling_ = false;  // work since the allocator last gave memory back
    Pass pass_ = Pass::Interface;
    bool warmed_[3][kTextureKinds] = {};
    bool warmedOpaqueTextured_[kTextureKinds] = {};
    // One tiny texture of each kind, drawn by the warm-up quads.
    std::shared_ptr<Texture> warmTextures_[kTextureKinds];
    std::vector<std::uint8_t> mipScratch_;
    std::uint64_t uploadCount_ = 0;
    // Retained drawing: the frame being gathered and the one drawn last.
    bool retained_ = false, recording_ = false, invalid_ = true, changed_ = true;
    bool borderShown_ = false;  // the last frame filled a border with the blur
    bool keptFresh_ = false;    // the kept copies hold the last picture drawn
    int wholeStreak_ = 0;       // frames drawn whole in a row
    Frame frameNow_, frameLast_;
    // Copies of the last picture drawn, and of its scene alone.
    GLuint keptFbo_[2] = {0, 0}, keptTex_[2] = {0, 0};
    glm::ivec2 pictureSize_{0, 0};
    // While replaying, counting clips to the part drawn again (x0, y0, x1, y1).
    bool replaying_ = false;
    glm::ivec4 clip_{0, 0, 0, 0};
    std::vector<glm::ivec4> damage_, sceneDamage_;
};

// Quads, strips and labels as vertex lists, shared by the renderer and tests.
namespace mesh {
// `seenFrom`, for a box nothing shows through, leaves out the faces turned
// away from that point.
void Box(const glm::mat4& model, glm::vec3 center, glm::vec3 size, glm::vec4 color,
         glm::vec2 uvScale, glm::vec2 uvOffset, std::vector<Vertex>& out,
         const glm::vec3* seenFrom = nullptr);
void Quad(const glm::mat4& model, glm::vec3 center, glm::vec2 size, glm::vec4 color,
          glm::vec2 uvScale, glm::vec2 uvOffset, std::vector<Vertex>& out);
// A camera-facing strip through the points, widths and colours interpolated
// along its length.
void Strip(const std::vector<glm::vec3>& points, glm::vec3 cameraPosition, float startWidth,
           float endWidth, glm::vec4 startColor, glm::vec4 endColor, std::vector<Vertex>& out);
// Rectangle from `min` to `max` on z = 0 with texture corners (u0, t0) top-left
// and (u1, t1) bottom-right.
void Rect(const glm::mat4& model, glm::vec2 min, glm::vec2 max, glm::vec4 uvTopLeftBottomRight,
          glm::vec4 color, std::vector<Vertex>& out);
// Appends to `out` the triangles without what `occluder` (a triangle, the
// part of it at least `near` ahead of the eye along `forward`) covers as
// seen from `eye`, whatever lies nearer; texture coordinates and colours are
// carried along the cut edges.
void CutBehind(const std::vector<Vertex>& triangles, glm::vec3 eye, glm::vec3 forward, float near,
               const glm::vec3 (&occluder)[3], std::vector<Vertex>& out);
}  // namespace mesh

}  // namespace engine::gl
