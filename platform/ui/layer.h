#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "fnd/run_loop.h"
#include "gfx/affine_transform.h"
#include "gfx/color.h"
#include "gfx/geometry.h"
#include "gfx/image.h"
#include "gfx/path.h"
#include "ui/animation.h"
#include "ui/display_state.h"

namespace gfx {
class Context;
}

namespace ui {

class View;

// The drawn side of a view, or a free layer (a mask, a sublayer). Holds the model values of
// the geometry and appearance — a view's frame, alpha and background are its layer's — and
// the animations running on them. Main thread only.
class Layer : public fnd::Object {
  public:
    Layer() = default;
    ~Layer() override;

    // The view this layer backs; nullptr for a free layer.
    View* view() const { return view_; }

    // Geometry: bounds, position of the centre in the superlayer, and a transform about the
    // centre. The frame is derived from the three.
    gfx::Rect frame() const;
    void setFrame(const gfx::Rect& frame);
    const gfx::Rect& bounds() const { return bounds_; }
    void setBounds(const gfx::Rect& bounds);
    gfx::Point position() const { return position_; }
    void setPosition(gfx::Point position);
    const gfx::AffineTransform& affineTransform() const { return transform_; }
    void setAffineTransform(const gfx::AffineTransform& transform);

    float opacity() const { return opacity_; }
    void setOpacity(float opacity);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) {
        hidden_ = hidden;
        markChanged();
    }
    const gfx::Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const gfx::Color& color);

    // Corners rounded in the background and border (and in the clip with masksToBounds).
    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float radius) {
        cornerRadius_ = radius;
        markChanged();
    }
    float borderWidth() const { return borderWidth_; }
    void setBorderWidth(float width) {
        borderWidth_ = width;
        markChanged();
    }
    const gfx::Color& borderColor() const { return borderColor_; }
    void setBorderColor(const gfx::Color& color) {
        borderColor_ = color;
        markChanged();
    }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) {
        masksToBounds_ = masks;
        markChanged();
    }

    const gfx::Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const gfx::Color& color) {
        shadowColor_ = color;
        markChanged();
    }
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float opacity) {
        shadowOpacity_ = opacity;
        markChanged();
    }
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size offset) {
        shadowOffset_ = offset;
        markChanged();
    }
    float shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(float radius) {
        shadowRadius_ = radius;
        markChanged();
    }
    const std::optional<gfx::Path>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<gfx::Path> path) {
        shadowPath_ = std::move(path);
        markChanged();
    }

    // Only what the mask layer covers (its drawn shape, in this layer's bounds) stays visible.
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask) {
        mask_ = std::move(mask);
        markChanged();
    }

    // A picture drawn to fill the bounds, under the view's own drawing.
    const gfx::ImagePtr& contents() const { return contents_; }
    void setContents(gfx::ImagePtr image) {
        contents_ = std::move(image);
        markChanged();
    }

    // Free sublayers, drawn above the layer's own content and below its view's subviews.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void removeFromSuperlayer();
    Layer* superlayer() const { return superlayer_; }

    // Keyed animations. Adding under a key in use replaces (and stops) the one there; an empty
    // key is a fresh key of its own. The end is fired by the main run loop's timers on the clock.
    void addAnimation(Animation animation, const std::string& key);
    const Animation* animationForKey(const std::string& key) const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;

    // The model values with the animations running now applied: what is on screen.
    struct Presentation {
        gfx::Rect bounds;
        gfx::Point position;
        gfx::AffineTransform transform;
        float opacity = 1;
        gfx::Color backgroundColor;
        float cornerRadius = 0;
    };
    Presentation presentation() const;
    // Whether an animation that blocks touches is running now (see Animation in view blocks).
    bool isAnimatingWithoutInteraction() const;
    // The model (or on-screen) value of an animatable key path; nullopt for an unknown path.
    std::optional<AnimationValue> modelValue(const std::string& keyPath) const;
    std::optional<AnimationValue> presentationValue(const std::string& keyPath) const;

    // Draws the layer's own content in its bounds (a shape layer draws its path).
    virtual void drawInContext(gfx::Context& context);

    // Something this layer shows changed: moves the display's generation and the generation of
    // the tree it is in (kept by the root of its views and layers, a window on screen), so a
    // host can tell which windows need drawing again, and where.
    void markChanged();
    // The generation of the tree this layer is the root of (read it on a window's layer).
    std::uint64_t treeGeneration() const { return treeGeneration_; }
    // The display's generation when something this layer or a layer below it shows last
    // changed (0: never since it was made).
    std::uint64_t changedGeneration() const { return changedGeneration_; }
    // Whether any animation runs in the tree of views and layers below this layer's view (or
    // below this free layer): its frames then differ without anyone marking a change.
    bool isTreeAnimating() const;

  private:
    friend class View;
    friend class ViewAnimationBlock;

    struct Running {
        std::string key;
        Animation animation;
        AnimationValue from, to;
        double begin = 0;
        fnd::RunLoop::TimerId timer = 0;
        std::uint64_t serial = 0;
        bool blocksInteraction = false;
        bool fillsBackwards = false;
        const void* blockTag = nullptr;  // the View::animate call that made it
        bool ended = false;              // stopped, kept on the layer (removedOnCompletion off)
    };

    void addRunning(Running running);
    // Takes the animation off (or marks it ended) and tells its delegate and callback.
    void stopRunning(std::size_t index, bool finished, bool remove);
    void animationEnded(std::uint64_t serial);
    // Records a change of a model value for the open animation block, if any; marks the
    // change unless the caller marks it itself once the value is set.
    void willChange(const char* keyPath, const AnimationValue& from, const AnimationValue& to,
                    bool markedLater = false);
    // Marks a change, telling the display the part of the window it can show in: the frame of
    // the nearest view around this layer that clips what it holds (this layer's own view too,
    // with `self`: what it holds changed, not the layer itself), or the whole window.
    void markChangedAround(bool self);
    View* clippingView(bool self);
    void updateFrameOrigin();

    Layer* treeRoot();
    // Whether the tree under `root` is on no screen: its changes mark no part of one.
    static bool isOffScreen(const Layer* root);
    // Marks a change to what this layer paints in its own bounds, and nothing else.
    void markOwnAreaChanged();
    // Stamps the generation of the change on the tree's root and on this layer and those above.
    void noteChanged(Layer* root);

    View* view_ = nullptr;
    Layer* superlayer_ = nullptr;
    std::uint64_t treeGeneration_ = 0;
    std::uint64_t changedGeneration_ = 0;
    gfx::Rect bounds_;
    gfx::Point position_;
    gfx::Point frameOrigin_;  // exact origin of the last frame set, for an untransformed layer
    gfx::AffineTransform transform_;
    float opacity_ = 1;
    bool hidden_ = false;
    gfx::Color backgroundColor_;
    float cornerRadius_ = 0;
    float borderWidth_ = 0;
    gfx::Color borderColor_ = gfx::Color::blackColor();
    bool masksToBounds_ = false;
    gfx::Color shadowColor_ = gfx::Color::blackColor();
    float shadowOpacity_ = 0;
    gfx::Size shadowOffset_{0, -3};
    float shadowRadius_ = 3;
    std::optional<gfx::Path> shadowPath_;
    std::shared_ptr<Layer> mask_;
    gfx::ImagePtr contents_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::vector<Running> running_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace ui
