extends SceneTree
# The peer engine's side of bench/peer/run: the same workloads as our
# benchmarks, with the shop's small box (0.7 x 0.36 x 0.55 m, 3 kg) lying
# side by side 0.8 m apart on a floor. Prints one line per workload: its
# name and the microseconds of one frame (one physics step at 50 Hz), or of
# the whole start-up (making the boxes and 18 frames).

const BOX_SIZE = Vector3(0.7, 0.36, 0.55)
const SPACING = 0.8
const SETTLE_FRAMES = 250
const TIMED_FRAMES = 300
const STARTUP_FRAMES = 18

# name, boxes, one in ten shoved every frame, start-up
var plan = [
	["empty", 0, false, false],
	["rest/100", 100, false, false],
	["rest/1000", 1000, false, false],
	["shoved/100", 100, true, false],
	["shoved/1000", 1000, true, false],
	["startup/1000", 1000, false, true],
	["startup/5000", 5000, false, true],
]
var current = -1
var phase = ""
var frames = 0
var started = 0
var boxes = []
var shove = 0.02
var box_shape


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
	next_workload()


func make_boxes(count):
	var side = int(ceil(sqrt(count)))
	for i in range(count):
		var body = RigidBody.new()
		body.mass = 3
		var shape = CollisionShape.new()
		shape.shape = box_shape
		body.add_child(shape)
		body.translation = Vector3((i % side) * SPACING, BOX_SIZE.y * 0.5, (i / side) * SPACING)
		root.add_child(body)
		boxes.append(body)


func next_workload():
	for body in boxes:
		body.free()
	boxes = []
	current += 1
	if current >= plan.size():
		quit()
		return
	frames = 0
	if plan[current][3]:
		started = OS.get_ticks_usec()
		make_boxes(plan[current][1])
		phase = "startup"
	else:
		make_boxes(plan[current][1])
		phase = "settle"


func _idle(_delta):
	frames += 1
	var workload = plan[current]
	if phase == "startup":
		if frames >= STARTUP_FRAMES:
			print("%s %d" % [workload[0], OS.get_ticks_usec() - started])
			next_workload()
	elif phase == "settle":
		if frames >= SETTLE_FRAMES:
			frames = 0
			phase = "timed"
			started = OS.get_ticks_usec()
	elif phase == "timed":
		if workload[2]:
			for i in range(0, boxes.size(), 10):
				boxes[i].translation.x += shove
			shove = -shove
		if frames >= TIMED_FRAMES:
			print("%s %.2f" % [workload[0], float(OS.get_ticks_usec() - started) / TIMED_FRAMES])
			next_workload()
	return false
