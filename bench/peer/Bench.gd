extends SceneTree
# The peer engine's side of bench/peer/run: the same workloads as our
# benchmarks. Prints one line per workload: its name and the microseconds of
# one frame (one physics step at 50 Hz), or of the whole start-up (making the
# boxes and 18 frames).
#
# Boxes: the shop's small box (0.7 x 0.36 x 0.55 m, 3 kg) 0.8 m apart on a
# floor, laid as bench/shop_bench.cpp lays them: 590 to a layer (the spots of
# the shop's open floor), the rest on top of the first ones. Shoved: the
# first tenth (at 1,000 boxes each with a box on it) moved 2 cm back and forth
# every frame and woken, as our game wakes a box it moves.
#
# Agents: the room of bench/navigation_bench.cpp (30 x 20 m, 40 crates in a
# grid), its walkable floor as a navigation mesh of rectangles around the
# crates (this engine cannot build one while running), and 200 walkers, each
# following its path to a random point at 3.5 m/s and asking for a new path
# when it is within 0.5 m of the end. It has no avoidance between walkers;
# ours is timed both with avoidance and without.

const BOX_SIZE = Vector3(0.7, 0.36, 0.55)
const SPACING = 0.8
const PER_LAYER = 590
const SETTLE_FRAMES = 250
const TIMED_FRAMES = 300
const STARTUP_FRAMES = 18
const ROOM_X = 30.0
const ROOM_Z = 20.0
const WALKER_SPEED = 3.5
const WALK_SETTLE_FRAMES = 150

# name, boxes, the first tenth shoved every frame, start-up, walkers
var plan = [
	["empty", 0, false, false, 0],
	["rest/100", 100, false, false, 0],
	["rest/1000", 1000, false, false, 0],
	["shoved/100", 100, true, false, 0],
	["shoved/1000", 1000, true, false, 0],
	["startup/1000", 900, false, true, 0],
	["startup/5000", 4500, false, true, 0],
	["agents/200", 0, false, false, 200],
]
var current = -1
var phase = ""
var frames = 0
var started = 0
var boxes = []
var shove = 0.02
var box_shape
var navigation
var walkers = []


func _init():
	box_shape = BoxShape.new()
	box_shape.extents = BOX_SIZE * 0.5
	var ground = StaticBody.new()
	var shape = CollisionShape.new()
	shape.shape = BoxShape.new()
	shape.shape.extents = Vector3(100, 0.5, 100)
	ground.add_child(shape)
	ground.translation = Vector3(0, -0.5, 0)
	root.add_child(ground)
	seed(7)
	next_workload()


func make_boxes(count):
	var side = int(ceil(sqrt(min(count, PER_LAYER))))
	for i in range(count):
		var body = RigidBody.new()
		body.mass = 3
		var shape = CollisionShape.new()
		shape.shape = box_shape
		body.add_child(shape)
		var spot = i % PER_LAYER
		var layer = i / PER_LAYER
		body.translation = Vector3((spot % side) * SPACING, BOX_SIZE.y * (0.5 + layer), (spot / side) * SPACING)
		root.add_child(body)
		boxes.append(body)


# The floor less 0.5 m (the walkers' radius) from the walls and around each
# crate (0.4 m half size, up to 0.57 m turned), cut into rectangles at every
# crate's edges; the 40 rectangles of the crates themselves left out.
func make_room():
	var reach = 0.57 + 0.5
	var xs = [-ROOM_X / 2 + 0.15 + 0.5]
	for col in range(8):
		xs.append(-12.25 + 3.5 * col - reach)
		xs.append(-12.25 + 3.5 * col + reach)
	xs.append(ROOM_X / 2 - 0.15 - 0.5)
	var zs = [-ROOM_Z / 2 + 0.15 + 0.5]
	for row in range(5):
		zs.append(-7 + 3.5 * row - reach)
		zs.append(-7 + 3.5 * row + reach)
	zs.append(ROOM_Z / 2 - 0.15 - 0.5)
	var mesh = NavigationMesh.new()
	var vertices = PoolVector3Array()
	for z in zs:
		for x in xs:
			vertices.append(Vector3(x, 0, z))
	mesh.set_vertices(vertices)
	var across = xs.size()
	for j in range(zs.size() - 1):
		for i in range(xs.size() - 1):
			if i % 2 == 1 and j % 2 == 1:
				continue  # a crate
			var a = j * across + i
			mesh.add_polygon(PoolIntArray([a, a + across, a + across + 1, a + 1]))
	navigation = Navigation.new()
	var instance = NavigationMeshInstance.new()
	instance.navmesh = mesh
	navigation.add_child(instance)
	root.add_child(navigation)


func random_floor_point():
	return Vector3(rand_range(-ROOM_X / 2 + 1, ROOM_X / 2 - 1), 0, rand_range(-ROOM_Z / 2 + 1, ROOM_Z / 2 - 1))


func make_walkers(count):
	for i in range(count):
		var walker = Spatial.new()
		walker.translation = navigation.get_closest_point(random_floor_point())
		root.add_child(walker)
		walkers.append([walker, PoolVector3Array(), 0])


func walk(delta):
	for w in walkers:
		var node = w[0]
		var path = w[1]
		if path.size() == 0 or node.translation.distance_to(path[path.size() - 1]) < 0.5:
			path = navigation.get_simple_path(node.translation, random_floor_point(), true)
			w[1] = path
			w[2] = 1
		var step = WALKER_SPEED * delta
		while step > 0 and w[2] < path.size():
			var to = path[w[2]] - node.translation
			var length = to.length()
			if length <= step:
				node.translation = path[w[2]]
				step -= length
				w[2] += 1
			else:
				node.translation += to * (step / length)
				step = 0


func next_workload():
	for body in boxes:
		body.free()
	boxes = []
	for w in walkers:
		w[0].free()
	walkers = []
	if navigation:
		navigation.free()
		navigation = null
	current += 1
	if current >= plan.size():
		quit()
		return
	frames = 0
	var workload = plan[current]
	if workload[4] > 0:
		make_room()
		make_walkers(workload[4])
		phase = "walk"
	elif workload[3]:
		started = OS.get_ticks_usec()
		make_boxes(workload[1])
		phase = "startup"
	else:
		make_boxes(workload[1])
		phase = "settle"


func _idle(delta):
	frames += 1
	var workload = plan[current]
	if workload[4] > 0:
		walk(delta)
	if phase == "startup":
		if frames >= STARTUP_FRAMES:
			print("%s %d" % [workload[0], OS.get_ticks_usec() - started])
			next_workload()
	elif phase == "settle" or phase == "walk":
		if frames >= (WALK_SETTLE_FRAMES if phase == "walk" else SETTLE_FRAMES):
			frames = 0
			phase = "timed"
			started = OS.get_ticks_usec()
	elif phase == "timed":
		if workload[2]:
			for i in range(workload[1] / 10):
				boxes[i].translation.x += shove
				boxes[i].sleeping = false
			shove = -shove
		if frames >= TIMED_FRAMES:
			print("%s %.2f" % [workload[0], float(OS.get_ticks_usec() - started) / TIMED_FRAMES])
			if OS.get_environment("PEER_DEBUG") != "":
				var awake = 0
				for body in boxes:
					if not body.sleeping:
						awake += 1
				var walking = 0
				for w in walkers:
					if w[2] < w[1].size():
						walking += 1
				print("# %s awake %d walking %d" % [workload[0], awake, walking])
			next_workload()
	return false
