/*
 * Builds and edits one figure's scene graph. beginFigure resets the model to a single root node.
 * pushNode, addPart and hangAt then grow a tree of child nodes under a moving current node. Each
 * part is a Shape whose mesh comes from, or is added to, a shared cache keyed by variant name and
 * part key. The nodes and parts lists hold the indices that selectNode, selectPart and the
 * animation groups use, and each placement change invalidates the figure's FigureBatch. All parts'
 * materials can be swapped together and restored for the damage flash in ModelManager; the
 * destructor detaches from that manager, deletes parts and batch and returns the root to its pool.
 */
#include "model/Model.h"

#include "model/ColourScheme.h"
#include "model/FigureBatch.h"
#include "model/ModelManager.h"
#include "model/NodePool.h"
#include "platform/random.h"

#include <OgreEntity.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>

#include <algorithm>
#include <cmath>
#include <sstream>

// Per figure class, the number of figures begun since the last ModelManager was constructed, whose
// constructor zeroes it; beginFigure takes the new count as the figure's variant, so variants run
// 1, 2, 3 and on.
int instanceCounter[FIGURE_CLASS_COUNT] = {};

// Default stream formatting: 3.0 gives "3" and 2.5 gives "2.5".
std::string formatNumber(double x)
{
    std::ostringstream out;
    out << x;
    return out.str();
}

// Truncates toward zero: randomInt(1, 3) draws a real of at most 2.9998 and so gives 1 or 2.
std::int32_t randomInt(double a, double b)
{
    return std::int32_t(randomReal(a, b));
}

double randomReal(double a, double b)
{
    // With r from 0 to 9999 the result runs from min(a, b) in steps of |a - b| / 10000 and stops
    // one step short of the larger bound.
    int r = plat::rand() % 10000;
    return std::min(a, b) + r * 0.0001 * std::fabs(a - b);
}

Model::~Model()
{
    // Leaves any flash in progress, so the manager drops its pointer and takes back the damage
    // material.
    if (flashManager)
        flashManager->forgetModel(this);
    clearParts();
    animations.clear();
    name.clear();
    if (root) {
        // The children are destroyed with the figure; the root itself goes back to the pool for
        // reuse.
        root->removeAndDestroyAllChildren();
        if (nodePool)
            nodePool->giveBack(root);
    }
}

void Model::beginFigure(const FigureHeader& header, Ogre::SceneManager* manager,
                        Ogre::SceneNode* rootNode, int instance)
{
    sceneManager = manager;
    animationTable = header.animations;
    animationCount = header.animations ? std::int32_t(header.animations->size()) : 0;
    variantLimit = header.variantLimit;
    paletteKind = header.paletteKind;
    instanceNumber = instance;
    currentNodeIndex = 0;
    animations.assign(animationCount, AnimationState());
    for (std::int32_t id = 0; id < animationCount; ++id) {
        AnimationState& state = animations[id];
        state.trackCount = std::int32_t((*header.animations)[id].size());
        state.trackDone.assign(state.trackCount, false);
    }
    // setRoot records the root, then reset empties the lists and records it again. Afterwards
    // nodes holds only the root at index 0, nodeCount is 1, and instanceNumber is instance + 1,
    // which addPart puts into entity names.
    setRoot(rootNode);
    reset();
    variant = ++instanceCounter[header.figureClass];
    name = header.name;
    // The suffix is the instance passed in, not the incremented instanceNumber: "rock" with
    // instance 7 becomes "rock7".
    if (header.nameWithInstance)
        name += formatNumber(instance);
    // variantPrefix begins the cache keys in addPart: with the instance in it each figure gets
    // meshes of its own; without it, figures with equal variant names share them.
    variantPrefix = header.meshKeysWithInstance ? name : std::string(header.name);
}

void Model::setRoot(Ogre::SceneNode* node)
{
    root = node;
    activeAnimations.clear();
    currentNode = root;
    currentNodeIndex = 0;
    currentPartIndex = 0;
    nodes.push_back(root);
    ++nodeCount;
}

void Model::reset()
{
    // The parts are deleted here rather than merely forgotten: a reset figure
    // is only ever cleared and deleted afterwards, and nothing reads them.
    clearParts();
    currentNode = root;
    if (root)
        root->removeAndDestroyAllChildren();
    currentNodeIndex = 0;
    currentPartIndex = 0;
    nodeCount = 1;
    nodes.push_back(root);
    ++instanceNumber;
}

void Model::clearParts()
{
    // The batch goes first. parts and materialParts hold the same Shape pointers, so each is
    // deleted once, through parts.
    delete batch;
    batch = nullptr;
    for (Shape* part : parts)
        delete part;
    parts.clear();
    materialParts.clear();
    blendCounts.clear();
    groups.clear();
    activeAnimations.clear();
    nodes.clear();
}

void Model::pushNode()
{
    // An empty joint: later parts and nodes hang under it, and its index in nodes is the one
    // selectNode and addNodeToGroup use.
    currentNode = currentNode->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    ++nodeCount;
    currentNodeIndex = std::int32_t(nodes.size());
    nodes.push_back(currentNode);
}

void Model::addPart(ShapeCache* record, Ogre::SceneManager* manager, int kind, int colour,
                    bool newMesh)
{
    const char* word = shapeKindWord(kind);
    if (!word)
        return;
    Shape* shape = new Shape();
    shape->makeKind(kind);
    shape->buildMesh(record->meshName, record, newMesh);

    // nodeCount before this part keeps names apart within a figure: name "ship", instanceNumber 4,
    // word "box" and nodeCount 3 give "ship4_box3".
    std::string entityName =
        name + std::to_string(instanceNumber) + "_" + word + std::to_string(nodeCount);
    Ogre::Entity* entity = manager->createEntity(entityName, shape->mesh);
    // The part hangs under the current node and becomes it, so parts added one after another form
    // a chain unless a node is selected in between.
    currentNode = currentNode->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    currentNode->attachObject(entity);
    shape->entity = entity;
    shape->setMaterial(getColourMaterial(colour, paletteKind));
    // The first part creates the batch on the root; each later part invalidates it.
    if (!batch && root) {
        batch = new FigureBatch(*this);
        root->attachObject(batch);
    }
    if (batch)
        batch->invalidate();

    materialParts.push_back(shape);
    // Both indices are taken before the pushes below, so they name the new entries.
    currentPartIndex = std::int32_t(parts.size());
    currentNodeIndex = std::int32_t(nodes.size());
    ++nodeCount;
    shape->node = currentNode;
    shape->computeFaceCentres();
    parts.push_back(shape);
    nodes.push_back(currentNode);
}

void Model::addPart(int kind, const char* partKey, int colour)
{
    if (!shapeKindWord(kind))
        return;
    std::string key = variantName(std::uint32_t(variant)) + partKey;
    auto found = shapeCacheMap.find(key);
    // Parts with the same variant and key share one cache record and its mesh. A new record is
    // stored only after addPart has built its mesh, and a kind with no word creates no record.
    bool newMesh = found == shapeCacheMap.end();
    ShapeCache* record = newMesh ? new ShapeCache() : found->second;
    if (newMesh)
        record->meshName = key;
    addPart(record, sceneManager, kind, colour, newMesh);
    if (newMesh)
        shapeCacheMap.emplace(key, record);
}

void Model::rotateNode(float angle, float x, float y, float z)
{
    // Replaces the current node's orientation rather than turning it further.
    currentNode->setOrientation(rotationOf(angle, x, y, z));
    nodesChanged();
}

void Model::nodesChanged()
{
    if (batch)
        batch->invalidate();
}

void Model::setRootOrientation(float y, float z)
{
    // A fixed angle of -1.7 radians about the axis (0, y, z); y = z = 0 gives the identity.
    root->setOrientation(rotationOf(-1.7, 0.0, y, z));
}

void Model::addNodeToGroup(std::int32_t group)
{
    // Each pair of group and node index is stored once, however often it is added; writeChannel
    // moves every node listed under a track's group.
    auto range = groups.equal_range(group);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == currentNodeIndex)
            return;
    groups.emplace(group, currentNodeIndex);
}

void Model::selectNode(std::int32_t index)
{
    // Clamped into 0 to nodeCount - 1: with nodeCount 5, index 9 selects 4. An index still beyond
    // the recorded nodes is ignored.
    if (index >= nodeCount)
        index = nodeCount - 1;
    if (index < 0)
        index = 0;
    if (index >= std::int32_t(nodes.size()))
        return;
    currentNodeIndex = index;
    currentNode = nodes[index];
}

void Model::selectPart(std::int32_t index)
{
    if (parts.empty())
        return;
    if (index >= std::int32_t(parts.size()))
        index = std::int32_t(parts.size()) - 1;
    if (index < 0)
        index = 0;
    currentPartIndex = index;
    // Only the node follows the part: currentNodeIndex keeps its value, and addNodeToGroup reads
    // that index.
    currentNode = parts[index]->node;
}

Shape* Model::currentPart() const
{
    if (currentPartIndex < 0 || currentPartIndex >= std::int32_t(parts.size()))
        return nullptr;
    return parts[currentPartIndex];
}

std::string Model::variantName(std::uint32_t v)
{
    // A variant above variantLimit reuses a random lower one: with limit 3, variant 5 becomes 1 or
    // 2, so the figure shares those meshes.
    if (v > std::uint32_t(variantLimit))
        v = std::uint32_t(randomInt(1.0, variantLimit));
    return (variantPrefix.empty() ? name : variantPrefix) + formatNumber(v);
}

void Model::setPosition(double x, double y, double z)
{
    currentNode->setPosition(float(x), float(y), float(z));
    nodesChanged();
}

void Model::setScale(double x, double y, double z)
{
    currentNode->setScale(float(x), float(y), float(z));
    nodesChanged();
}

void Model::editVertex(int vertex, double x, double y, double z)
{
    Shape* part = currentPart();
    if (!part)
        return;
    part->selectVertex(vertex);
    // Writes only when the part's builtMesh is set; editVertexAlways below writes in either case.
    if (part->builtMesh)
        part->setVertex(x, y, z);
}

void Model::editVertexAlways(int vertex, double x, double y, double z)
{
    Shape* part = currentPart();
    if (!part)
        return;
    part->selectVertex(vertex);
    part->setVertex(x, y, z);
}

namespace {

// The shortest turn taking unit vector a onto unit vector b; only asked for
// pairs at most about 125 degrees apart, so it is never degenerate.
Ogre::Quaternion shortestTurn(const Ogre::Vector3& a, const Ogre::Vector3& b)
{
    Ogre::Vector3 axis = a.crossProduct(b);
    Ogre::Quaternion q(1.0f + a.dotProduct(b), axis.x, axis.y, axis.z);
    q.normalise();
    return q;
}

// The turn of a socket hung at p (in its part's coordinates); a zero or
// non-finite p gives none.
Ogre::Quaternion socketOrientation(const Ogre::Vector3& p)
{
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || p.isZeroLength())
        return Ogre::Quaternion::IDENTITY;
    // The turn depends only on the direction of p, not its length.
    Ogre::Vector3 d = p.normalisedCopy();
    // +Y has no shortest turn onto -Y (the engine's own answer there is a
    // half turn about +Y, and near it a flip over), so a face that points
    // mostly downward keeps +Y up: its socket turns -Y toward the centre
    // after that half turn. Straight down gives exactly the half turn, and
    // the edited and the plain copy of one face hang their parts alike.
    if (-d.y > std::fabs(d.x) && -d.y > std::fabs(d.z))
        return shortestTurn(Ogre::Vector3::NEGATIVE_UNIT_Y, d) * Ogre::Quaternion(0, 0, 1, 0);
    // Outside the downward cone, d is at most about 125.3 degrees from +Y. The cone's edge, where
    // |x| = |z| = -y, lies acos(1/sqrt 3), about 54.7 degrees, from -Y, which keeps shortestTurn
    // away from opposite vectors.
    return shortestTurn(Ogre::Vector3::UNIT_Y, d);
}

} // namespace

void Model::hangAt(const Ogre::Vector3& p)
{
    // The socket is a new child of the current node and becomes the current node, so parts added
    // next hang from it at p.
    pushNode();
    currentNode->setPosition(p);
    currentNode->setOrientation(socketOrientation(p));
    nodesChanged();
}

void Model::hangAtVertex(int vertex)
{
    Shape* part = currentPart();
    if (!part)
        return;
    part->selectVertex(vertex);
    hangAt(part->getVertex());
}

void Model::hangAtFace(int face)
{
    Shape* part = currentPart();
    if (!part)
        return;
    part->selectFace(face);
    hangAt(part->getFaceCentre());
}

Ogre::MaterialPtr Model::getMaterial() const
{
    if (materialParts.empty() || !materialParts.front())
        return Ogre::MaterialPtr();
    return materialParts.front()->getMaterial();
}

void Model::setMaterial(const Ogre::MaterialPtr& m)
{
    for (Shape* part : materialParts)
        if (part)
            part->setMaterial(m);
}

void Model::restoreMaterials()
{
    for (Shape* part : materialParts)
        if (part)
            part->setMaterial(part->getPreviousMaterial());
}

void Model::setColour(const Ogre::ColourValue& c)
{
    flashColour = c;
    Ogre::MaterialPtr m = getMaterial();
    // baseAmbient is read from whatever material the first part has now, so a flash must call this
    // before it swaps materials.
    if (m)
        baseAmbient = m->getTechnique(0)->getPass(0)->getAmbient();
}
